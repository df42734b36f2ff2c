// Runs a program and prints the milliseconds from its start to the first painted frame of a
// window it shows on the X display, then ends it. "Painted" means the window's picture is no
// longer one plain colour, as an unpainted window is.
// Usage: first_frame PROGRAM [ARGUMENTS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>

namespace {

using Clock = std::chrono::steady_clock;

// Windows come and go while the program starts; a request on a vanished one is no failure here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::set<Window> TopLevelWindows(Display* display) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::set<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        windows.insert(children, children + count);
        XFree(children);
    }
    return windows;
}

bool IsPainted(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < attributes.height && !varied; ++y) {
        for (int x = 0; x < attributes.width && !varied; ++x)
            varied = XGetPixel(image, x, y) != first;
    }
    XDestroyImage(image);
    return varied;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const std::set<Window> before = TopLevelWindows(display);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    while (Clock::now() - start < std::chrono::seconds(30)) {
        for (Window window : TopLevelWindows(display)) {
            if (before.count(window) || !IsPainted(display, window)) continue;
            const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
            std::printf("%.1f\n", elapsed.count());
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
            return 0;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "%s ended before painting a window\n", argv[1]);
            return 1;
        }
        usleep(500);
    }
    std::fprintf(stderr, "%s painted no window in 30 s\n", argv[1]);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return 1;
}
