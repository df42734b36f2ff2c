// Saves a picture of one X window as PNG, with the pointer drawn where it stands: the pointer
// belongs to the picture when the band under the board shows the points of the group beneath it.
//
// usage: window_shot WINDOW-ID OUTPUT.png
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <memory>

// After Qt: Xlib's macros (Bool, Status, None) would break Qt's own headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

int Fail(const char* message) {
    std::fprintf(stderr, "window_shot: %s\n", message);
    return 1;
}

// The window's pixels as they are on the screen, through the visual's channel masks.
QImage GrabWindow(Display* display, Window window, const XWindowAttributes& attributes) {
    XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (shot == nullptr) return {};
    QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0) ++shift;
        const unsigned long top = mask >> shift;
        return static_cast<int>(((pixel >> shift) & top) * 255 / top);
    };
    for (int y = 0; y < attributes.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            line[x] = qRgb(channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                           channel(pixel, shot->blue_mask));
        }
    }
    XDestroyImage(shot);
    return image;
}

// The pointer's current image, placed relative to the window; nothing when the server keeps it
// to itself.
void DrawPointer(Display* display, Window window, QImage& image) {
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (cursor == nullptr) return;
    // The pixels come as premultiplied ARGB, one to an unsigned long.
    QImage sprite(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < cursor->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(sprite.scanLine(y));
        for (int x = 0; x < cursor->width; ++x) {
            line[x] = static_cast<QRgb>(cursor->pixels[y * cursor->width + x]);
        }
    }
    int windowX = 0;
    int windowY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &windowX, &windowY,
                          &child);
    QPainter painter(&image);
    painter.drawImage(cursor->x - cursor->xhot - windowX, cursor->y - cursor->yhot - windowY,
                      sprite);
    XFree(cursor);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: window_shot WINDOW-ID OUTPUT.png");
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return Fail("cannot open the X display");
    const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display.get(), window, &attributes) == 0) {
        return Fail("no such window");
    }
    QImage image = GrabWindow(display.get(), window, attributes);
    if (image.isNull()) return Fail("cannot read the window's pixels");
    int eventBase = 0;
    int errorBase = 0;
    if (XFixesQueryExtension(display.get(), &eventBase, &errorBase)) {
        DrawPointer(display.get(), window, image);
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) return Fail("cannot write the PNG");
    return 0;
}
