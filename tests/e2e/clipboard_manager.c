/* A small clipboard manager for the end-to-end tests: it owns CLIPBOARD_MANAGER and, when a
 * program that owns the clipboard asks it to SAVE_TARGETS on exit, fetches the clipboard's
 * TARGETS and then every target (large ones by INCR), as the managers of the desktops do,
 * before it answers. Each target fetched is logged to stderr with its size, and the time the
 * whole save took.
 * Usage: clipboard_manager <ready file>   (the file is created once the selection is owned) */
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>

static xcb_connection_t *conn;
static xcb_window_t window;
static xcb_atom_t clipboard, manager, save_targets, targets, incr, fetched, multiple, timestamp,
    delete_atom;

static xcb_atom_t intern(const char *name) {
  xcb_intern_atom_reply_t *reply =
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, (uint16_t)strlen(name), name), NULL);
  if (reply == NULL) {
    fprintf(stderr, "clipboard_manager: no atom %s\n", name);
    exit(1);
  }
  xcb_atom_t atom = reply->atom;
  free(reply);
  return atom;
}

/* The next event of the given type (0: any) within five seconds; NULL on a timeout. Events of
 * other types that arrive meanwhile are dropped (a second SAVE_TARGETS waits for no answer). */
static xcb_generic_event_t *next_event(uint8_t type) {
  for (;;) {
    xcb_generic_event_t *event;
    while ((event = xcb_poll_for_event(conn)) != NULL) {
      if (type == 0 || (event->response_type & 0x7f) == type) return event;
      free(event);
    }
    if (xcb_connection_has_error(conn)) exit(1);
    struct pollfd fd = {xcb_get_file_descriptor(conn), POLLIN, 0};
    if (poll(&fd, 1, 5000) <= 0) return NULL;
  }
}

/* Reads and deletes the property the clipboard's owner wrote; returns its reply. */
static xcb_get_property_reply_t *take_property(void) {
  return xcb_get_property_reply(
      conn, xcb_get_property(conn, 1, window, fetched, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff),
      NULL);
}

/* Converts the clipboard to the target; returns the number of bytes received, -1 on a refusal
 * or a timeout. The caller frees *data when it asks for it (only TARGETS is kept). */
static long fetch(xcb_atom_t target, void **data) {
  xcb_convert_selection(conn, window, clipboard, target, fetched, XCB_CURRENT_TIME);
  xcb_flush(conn);
  xcb_generic_event_t *event = next_event(XCB_SELECTION_NOTIFY);
  if (event == NULL) return -1;
  xcb_atom_t property = ((xcb_selection_notify_event_t *)event)->property;
  free(event);
  if (property == XCB_NONE) return -1;
  xcb_get_property_reply_t *reply = take_property();
  xcb_flush(conn);
  if (reply == NULL) return -1;
  long total = 0;
  if (reply->type == incr) {
    /* The owner sends the data in chunks, each once the previous one was deleted. */
    free(reply);
    for (;;) {
      xcb_generic_event_t *change = next_event(XCB_PROPERTY_NOTIFY);
      if (change == NULL) return -1;
      xcb_property_notify_event_t *notify = (xcb_property_notify_event_t *)change;
      int chunk_ready = notify->atom == fetched && notify->state == XCB_PROPERTY_NEW_VALUE;
      free(change);
      if (!chunk_ready) continue;
      xcb_get_property_reply_t *chunk = take_property();
      xcb_flush(conn);
      if (chunk == NULL) return -1;
      int length = xcb_get_property_value_length(chunk);
      free(chunk);
      if (length == 0) break;
      total += length;
    }
    if (data != NULL) *data = NULL;
    return total;
  }
  total = xcb_get_property_value_length(reply);
  if (data != NULL) {
    *data = malloc((size_t)total + 1);
    if (*data != NULL) memcpy(*data, xcb_get_property_value(reply), (size_t)total);
  }
  free(reply);
  return total;
}

static void atom_name(xcb_atom_t atom, char *out, size_t size) {
  xcb_get_atom_name_reply_t *reply =
      xcb_get_atom_name_reply(conn, xcb_get_atom_name(conn, atom), NULL);
  snprintf(out, size, "?");
  if (reply == NULL) return;
  snprintf(out, size, "%.*s", xcb_get_atom_name_name_length(reply), xcb_get_atom_name_name(reply));
  free(reply);
}

static long now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static void save(const xcb_selection_request_event_t *request) {
  long started = now_ms();
  void *list = NULL;
  long size = fetch(targets, &list);
  if (size > 0 && list != NULL) {
    const xcb_atom_t *atoms = list;
    for (long i = 0; i < size / (long)sizeof(xcb_atom_t); ++i) {
      xcb_atom_t target = atoms[i];
      if (target == targets || target == multiple || target == timestamp ||
          target == delete_atom || target == save_targets)
        continue;
      char name[256];
      atom_name(target, name, sizeof name);
      fprintf(stderr, "clipboard_manager: %s %ld bytes\n", name, fetch(target, NULL));
    }
  }
  free(list);
  /* The answer: the request's property, empty, of type NULL, as ICCCM has it for a side effect. */
  xcb_atom_t property = request->property == XCB_NONE ? request->target : request->property;
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, request->requestor, property,
                      intern("NULL"), 32, 0, NULL);
  xcb_selection_notify_event_t notify;
  memset(&notify, 0, sizeof notify);
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request->time;
  notify.requestor = request->requestor;
  notify.selection = request->selection;
  notify.target = request->target;
  notify.property = property;
  xcb_send_event(conn, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, (const char *)&notify);
  xcb_flush(conn);
  fprintf(stderr, "clipboard_manager: saved in %ld ms\n", now_ms() - started);
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: clipboard_manager <ready file>\n");
    return 2;
  }
  conn = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(conn)) return 1;
  xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
  window = xcb_generate_id(conn);
  uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
  clipboard = intern("CLIPBOARD");
  manager = intern("CLIPBOARD_MANAGER");
  save_targets = intern("SAVE_TARGETS");
  targets = intern("TARGETS");
  incr = intern("INCR");
  fetched = intern("SHM_CLIPBOARD_MANAGER_DATA");
  multiple = intern("MULTIPLE");
  timestamp = intern("TIMESTAMP");
  delete_atom = intern("DELETE");
  xcb_set_selection_owner(conn, window, manager, XCB_CURRENT_TIME);
  xcb_get_selection_owner_reply_t *owner =
      xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, manager), NULL);
  if (owner == NULL || owner->owner != window) {
    fprintf(stderr, "clipboard_manager: CLIPBOARD_MANAGER is taken\n");
    return 1;
  }
  free(owner);
  FILE *ready = fopen(argv[1], "w");
  if (ready == NULL) return 1;
  fclose(ready);
  xcb_generic_event_t *event;
  while ((event = xcb_wait_for_event(conn)) != NULL) {
    if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
      xcb_selection_request_event_t *request = (xcb_selection_request_event_t *)event;
      if (request->selection == manager && request->target == save_targets) save(request);
    }
    free(event);
  }
  return 0;
}
