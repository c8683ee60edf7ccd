/* Exits 0 when the default screen's system tray selection has an owner: a
 * window manager can be up long before its tray is, and a dead tray's window
 * id stays on the root window. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

int main(void) {
  int screen = 0;
  xcb_connection_t *connection = xcb_connect(NULL, &screen);
  if (xcb_connection_has_error(connection)) return 2;
  char name[32];
  snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", screen);
  xcb_intern_atom_reply_t *atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
  if (!atom) return 2;
  xcb_get_selection_owner_reply_t *owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), NULL);
  const int owned = owner && owner->owner != XCB_NONE;
  free(owner);
  free(atom);
  xcb_disconnect(connection);
  return owned ? 0 : 1;
}
