// two-monitors NAME X Y W H ...: RandR monitors on the X screen, the first the
// primary one in place of the screen's own; prints every monitor then. Two
// heads on one Xvfb, as Qt and window managers see them (Xvfb's Xinerama
// puts every screen at 0,0). Run Xvfb with -noreset: a server that resets
// when its last client leaves forgets them.
#include <stdio.h>
#include <stdlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
int main(int argc, char** argv) {
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) return 1;
  Window root = DefaultRootWindow(dpy);
  for (int i = 1; i + 4 < argc; i += 5) {
    XRRMonitorInfo* m = XRRAllocateMonitor(dpy, i == 1 ? 1 : 0);
    if (i == 1) {  // the screen's output: its automatic monitor gives way
      XRRScreenResources* res = XRRGetScreenResources(dpy, root);
      m->outputs[0] = res->outputs[0];
      XRRFreeScreenResources(res);
    }
    m->name = XInternAtom(dpy, argv[i], False);
    m->primary = i == 1;
    m->x = atoi(argv[i + 1]); m->y = atoi(argv[i + 2]);
    m->width = atoi(argv[i + 3]); m->height = atoi(argv[i + 4]);
    m->mwidth = m->width * 254 / 960; m->mheight = m->height * 254 / 960;
    XRRSetMonitor(dpy, root, m);
    XRRFreeMonitors(m);
  }
  XSync(dpy, False);
  int n = 0;
  XRRMonitorInfo* all = XRRGetMonitors(dpy, root, False, &n);
  for (int i = 0; i < n; i++) printf("%s %d,%d %dx%d\n", XGetAtomName(dpy, all[i].name), all[i].x, all[i].y, all[i].width, all[i].height);
  XRRFreeMonitors(all);
  XCloseDisplay(dpy);
  return 0;
}
