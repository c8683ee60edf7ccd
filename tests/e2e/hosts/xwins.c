// xwins: the windows on an X screen that a check looks for, one a line:
//   popup ID W H X Y PID TYPE   visible override-redirect windows (menus, tooltips)
//   client ID W H X Y PID TYPE  windows the window manager lists (_NET_CLIENT_LIST)
//   embedded ID W H X Y PID -   with "xwins PID": visible windows of that process
//                               inside other windows, not managed: XEmbed tray icons
// TYPE is the end of _NET_WM_WINDOW_TYPE (POPUP_MENU, TOOLTIP, ...) or "-".
// PID is the process of the window's X client as the server knows it (XRes):
// GTK menus carry no _NET_WM_PID, so that property cannot tell whose menu is up.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

static long ClientPid(Display* dpy, Window w) {
  XResClientIdSpec wanted = {w, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = NULL;
  long pid = -1;
  if (XResQueryClientIds(dpy, 1, &wanted, &count, &ids) == Success) {
    for (long i = 0; i < count; i++)
      if (XResGetClientIdType(&ids[i]) == XRES_CLIENT_ID_PID) pid = XResGetClientPid(&ids[i]);
    XResClientIdsDestroy(count, ids);
  }
  return pid;
}

static void PrintType(Display* dpy, Window w) {
  Atom type, *atoms = NULL;
  int format;
  unsigned long count, rest;
  char* name = NULL;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM, &type, &format,
                         &count, &rest, (unsigned char**)&atoms) == Success && atoms && count > 0)
    name = XGetAtomName(dpy, atoms[0]);
  const char* prefix = "_NET_WM_WINDOW_TYPE_";
  if (!name) printf(" -\n");
  else printf(" %s\n", strncmp(name, prefix, strlen(prefix)) == 0 ? name + strlen(prefix) : name);
  if (name) XFree(name);
  if (atoms) XFree(atoms);
}

static void Print(Display* dpy, const char* kind, Window w) {
  XWindowAttributes a;
  Window child;
  int x, y;
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return;
  XTranslateCoordinates(dpy, w, a.root, 0, 0, &x, &y, &child);
  printf("%s 0x%lx %d %d %d %d %ld", kind, w, a.width, a.height, x, y, ClientPid(dpy, w));
  PrintType(dpy, w);
}

static int Listed(Window w, const Window* list, unsigned long n) {
  for (unsigned long i = 0; i < n; i++)
    if (list[i] == w) return 1;
  return 0;
}

// Walks the tree below w; depth 0 is the root.
static void Embedded(Display* dpy, Window w, int depth, long pid, const Window* clients, unsigned long nclients) {
  Window root, parent, *children = NULL;
  unsigned n = 0;
  if (depth >= 2 && !Listed(w, clients, nclients) && ClientPid(dpy, w) == pid) Print(dpy, "embedded", w);
  if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return;
  for (unsigned i = 0; i < n; i++) Embedded(dpy, children[i], depth + 1, pid, clients, nclients);
  if (children) XFree(children);
}

static int IgnoreErrors(Display* dpy, XErrorEvent* e) { (void)dpy; (void)e; return 0; }  // windows come and go

int main(int argc, char** argv) {
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) return 1;
  XSetErrorHandler(IgnoreErrors);
  Window root = DefaultRootWindow(dpy), parent, *children = NULL;
  unsigned n = 0;
  if (XQueryTree(dpy, root, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n; i++) {
      XWindowAttributes a;
      if (XGetWindowAttributes(dpy, children[i], &a) && a.override_redirect) Print(dpy, "popup", children[i]);
    }
    XFree(children);
  }
  Atom type;
  int format;
  unsigned long count, rest;
  unsigned char* data = NULL;
  if (XGetWindowProperty(dpy, root, XInternAtom(dpy, "_NET_CLIENT_LIST", False), 0, 4096, False, XA_WINDOW, &type,
                         &format, &count, &rest, &data) == Success && data) {
    for (unsigned long i = 0; i < count; i++) Print(dpy, "client", ((Window*)data)[i]);
  }
  if (argc > 1) Embedded(dpy, root, 0, atol(argv[1]), data ? (Window*)data : NULL, data ? count : 0);
  if (data) XFree(data);
  XCloseDisplay(dpy);
  return 0;
}
