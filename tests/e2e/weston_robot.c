/* A weston module for the Wayland end-to-end test: a seat with a keyboard that presses the keys
 * it is told to, and a list of the titles of the desktop's windows. Weston's headless backend
 * has no input devices of its own.
 *
 * Commands, one a line, written to the FIFO named by SHM_ROBOT_FIFO:
 *   key CODE     press and release the key with this evdev code
 *   windows      write the titles of the mapped windows, one a line, to SHM_ROBOT_OUT
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <wayland-server-core.h>

/* Weston's input entry points, exported by libweston for its backends but declared in no
 * installed header; the backends call them with these signatures in libweston 10. */
enum shm_key_state_update { SHM_STATE_UPDATE_AUTOMATIC, SHM_STATE_UPDATE_NONE };
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec,
                      const char *seat_name);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum shm_key_state_update update_state);

struct robot {
  struct weston_compositor *compositor;
  struct weston_seat seat;
  int fifo;
  char line[256];
  size_t used;
  const char *out;
};

static void write_windows(struct robot *r) {
  char temp[4096];
  snprintf(temp, sizeof temp, "%s.new", r->out);
  FILE *f = fopen(temp, "w");
  if (f == NULL) return;
  struct weston_layer *layer;
  wl_list_for_each(layer, &r->compositor->layer_list, link) {
    struct weston_view *view;
    wl_list_for_each(view, &layer->view_list.link, layer_link.link) {
      if (!weston_surface_is_desktop_surface(view->surface)) continue;
      struct weston_desktop_surface *desktop = weston_surface_get_desktop_surface(view->surface);
      const char *title = weston_desktop_surface_get_title(desktop);
      fprintf(f, "%s\n", title != NULL ? title : "");
    }
  }
  fclose(f);
  rename(temp, r->out);
}

static void press(struct robot *r, uint32_t key) {
  struct timespec now;
  weston_compositor_get_time(&now);
  notify_key(&r->seat, &now, key, WL_KEYBOARD_KEY_STATE_PRESSED, SHM_STATE_UPDATE_AUTOMATIC);
  weston_compositor_get_time(&now);
  notify_key(&r->seat, &now, key, WL_KEYBOARD_KEY_STATE_RELEASED, SHM_STATE_UPDATE_AUTOMATIC);
}

static void run(struct robot *r, const char *command) {
  unsigned key = 0;
  if (sscanf(command, "key %u", &key) == 1 && key > 0 && key < 0x300)
    press(r, key);
  else if (strcmp(command, "windows") == 0)
    write_windows(r);
  else
    weston_log("weston_robot: unknown command \"%s\"\n", command);
}

static int on_fifo(int fd, uint32_t mask, void *data) {
  (void)mask;
  struct robot *r = data;
  char buffer[256];
  ssize_t n = read(fd, buffer, sizeof buffer);
  for (ssize_t i = 0; i < n; ++i) {
    if (buffer[i] == '\n') {
      r->line[r->used] = '\0';
      run(r, r->line);
      r->used = 0;
    } else if (r->used + 1 < sizeof r->line) {
      r->line[r->used++] = buffer[i];
    }
  }
  return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]) {
  (void)argc;
  (void)argv;
  const char *fifo = getenv("SHM_ROBOT_FIFO");
  const char *out = getenv("SHM_ROBOT_OUT");
  if (fifo == NULL || out == NULL) {
    weston_log("weston_robot: SHM_ROBOT_FIFO and SHM_ROBOT_OUT must name its files\n");
    return -1;
  }
  struct robot *r = calloc(1, sizeof *r);
  if (r == NULL) return -1;
  r->compositor = compositor;
  r->out = out;
  /* Read and write: the FIFO never reads as ended while the test opens and closes it. */
  r->fifo = open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (r->fifo < 0) {
    weston_log("weston_robot: %s: %s\n", fifo, strerror(errno));
    free(r);
    return -1;
  }
  weston_seat_init(&r->seat, compositor, "robot");
  if (weston_seat_init_keyboard(&r->seat, NULL) < 0) {
    weston_log("weston_robot: no keyboard\n");
    return -1;
  }
  struct wl_event_loop *loop = wl_display_get_event_loop(compositor->wl_display);
  wl_event_loop_add_fd(loop, r->fifo, WL_EVENT_READABLE, on_fifo, r);
  return 0;
}
