// The network tests need an event loop for their sockets and the rooms' timers.
#include <gtest/gtest.h>

#include <QCoreApplication>

#ifdef SHM_HAVE_EPOLL
#include "net/epoll_dispatcher.h"
#endif

int main(int argc, char** argv) {
  // The server's own event loop, so that every test of a server runs on it.
#ifdef SHM_HAVE_EPOLL
  QCoreApplication::setEventDispatcher(new shm::net::EpollDispatcher);
#endif
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
