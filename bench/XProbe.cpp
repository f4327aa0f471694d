// Starts a program and watches it from the X server, so that neither the program nor the
// baseline needs to report anything of its own. Prints CLOCK_MONOTONIC seconds:
//   start T    just before the program is executed
//   pid N      the program's process (leader of its own process group)
//   mapped T   its first top-level window (by _NET_WM_PID) is mapped
//   painted T  pixels of that window differ from the black of the bare screen
//   answered T its main loop answered a _NET_WM_PING sent after the paint
// then waits for the program to end (the harness ends it).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

long PidOf(Display* display, Window window) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                         &after, &data) == Success &&
      data && items == 1 && format == 32) {
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return pid;
}

bool Painted(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  const int w = attributes.width, h = attributes.height;
  const int points[][2] = {{w / 2, h / 2},     {w / 4, h / 4},         {3 * w / 4, h / 4},
                           {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}, {w / 2, 10}};
  for (const auto& p : points) {
    XImage* image = XGetImage(display, window, p[0], p[1], 1, 1, AllPlanes, ZPixmap);
    if (!image) continue;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    if (pixel != 0) return true;
  }
  return false;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tarvik_xprobe PROGRAM [ARGS...]\n");
    return 2;
  }
  setvbuf(stdout, nullptr, _IOLBF, 0);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "tarvik_xprobe: no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);  // the window may go away under us
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

  std::printf("start %.6f\n", Now());
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    close(ConnectionNumber(display));
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  setpgid(child, child);
  std::printf("pid %d\n", static_cast<int>(child));

  enum { kWaitMap, kWaitPaint, kWaitPong, kDone } stage = kWaitMap;
  Window window = 0;
  const double deadline = Now() + 120;
  while (stage != kDone) {
    int status;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "tarvik_xprobe: the program ended early\n");
      return 1;
    }
    if (Now() > deadline) {
      std::fprintf(stderr, "tarvik_xprobe: timed out\n");
      kill(-child, SIGKILL);
      return 1;
    }
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (stage == kWaitMap && event.type == MapNotify && !event.xmap.override_redirect &&
          PidOf(display, event.xmap.window) == child) {
        window = event.xmap.window;
        std::printf("mapped %.6f\n", Now());
        stage = kWaitPaint;
      } else if (stage == kWaitPong && event.type == ClientMessage &&
                 event.xclient.message_type == protocols &&
                 static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                 static_cast<Window>(event.xclient.data.l[2]) == window) {
        std::printf("answered %.6f\n", Now());
        stage = kDone;
      }
    }
    if (stage == kWaitPaint && Painted(display, window)) {
      std::printf("painted %.6f\n", Now());
      XEvent message{};
      message.xclient.type = ClientMessage;
      message.xclient.window = window;
      message.xclient.message_type = protocols;
      message.xclient.format = 32;
      message.xclient.data.l[0] = static_cast<long>(ping);
      message.xclient.data.l[1] = CurrentTime;
      message.xclient.data.l[2] = static_cast<long>(window);
      XSendEvent(display, window, False, NoEventMask, &message);
      XFlush(display);
      stage = kWaitPong;
    }
    if (stage != kDone && !XPending(display)) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, stage == kWaitPaint ? 1 : 20);
    }
  }
  XCloseDisplay(display);
  int status = 0;
  waitpid(child, &status, 0);
  return 0;
}
