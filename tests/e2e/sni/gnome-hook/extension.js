/* Test harness only, on the private session bus of a test run: lets the
 * check read the top bar and its menus, take screenshots and give real
 * pointer and keyboard input (GNOME Shell 43 allows Eval to no one else). */
const { Gio, GLib, Clutter, Meta, Shell } = imports.gi;
const Main = imports.ui.main;

const IFACE = `<node><interface name="org.lumitrax.TestShell">
  <method name="Eval"><arg type="s" direction="in" name="script"/>
    <arg type="b" direction="out" name="success"/><arg type="s" direction="out" name="result"/></method>
</interface></node>`;

let pointer = null, keyboard = null;
const now = () => GLib.get_monotonic_time();
const later = (ms, fn) => GLib.timeout_add(GLib.PRIORITY_DEFAULT, ms, () => { fn(); return GLib.SOURCE_REMOVE; });
const box = a => { const [x, y] = a.get_transformed_position(), [w, h] = a.get_transformed_size();
    return `${Math.round(x)} ${Math.round(y)} ${Math.round(w)} ${Math.round(h)}`; };

// results are ';'-separated lines
const t = {
    ready: () => !Main.layoutManager._startingUp,
    overview: () => Main.overview.visible,
    hideOverview: () => Main.overview.hide(),
    init() {
        const seat = Clutter.get_default_backend().get_default_seat();
        pointer ??= seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        keyboard ??= seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        t.key('Shift_L');           // a new virtual keyboard loses its first key
        return 'ok';
    },
    // "BUSNAME X Y W H mapped|unmapped" for each AppIndicator button in the top bar
    icons: () => Object.entries(Main.panel.statusArea).filter(([k]) => k.startsWith('appindicator-')).map(([k, a]) =>
        `${k.slice(13).replace(/@?\/.*$/, '')} ${box(a)} ${a.is_mapped() ? 'mapped' : 'unmapped'}`).join(';'),
    panelHeight: () => Main.panel.height,
    // the open menu of an AppIndicator button, if any
    openMenu: () => Object.entries(Main.panel.statusArea).filter(([k, a]) => k.startsWith('appindicator-') && a.menu &&
        a.menu.isOpen).map(([, a]) => a.menu)[0],
    menuOpen: () => (t.openMenu() ? 'yes' : 'no'),
    menuBox: () => box(t.openMenu().actor),
    closeMenu: () => { const m = t.openMenu(); if (m) m.close(); },
    // "X Y W H sensitive|insensitive LABEL" (no label for a separator) for each row of the open menu
    menuRows: () => t.openMenu().box.get_children().filter(c => c.visible).map(c =>
        `${box(c)} ${c.reactive ? 'sensitive' : 'insensitive'} ${c.label ? c.label.text : ''}`).join(';'),
    // "WxH+X+Y" for each window of PID
    windows: pid => global.get_window_actors().map(a => a.meta_window).filter(w => w.get_pid() === pid).map(w => {
        const r = w.get_frame_rect();
        return `${r.width}x${r.height}+${r.x}+${r.y}`;
    }).join(';'),
    focus: pid => global.get_window_actors().map(a => a.meta_window).filter(w => w.get_pid() === pid)
        .forEach(w => w.activate(global.get_current_time())),
    shot(path) {                    // PNG of the whole stage; appears under its name when complete
        const part = Gio.File.new_for_path(`${path}.part`);
        const s = part.replace(null, false, Gio.FileCreateFlags.NONE, null);
        new Shell.Screenshot().screenshot(false, s, (o, res) => {
            try { o.screenshot_finish(res); } catch (e) { logError(e); }
            s.close(null);
            part.move(Gio.File.new_for_path(path), Gio.FileCopyFlags.OVERWRITE, null, null);
        });
    },
    move: (x, y) => pointer.notify_absolute_motion(now(), x, y),
    click(button, n = 1, gap = 80) {  // press, release 30 ms later; n clicks gap ms apart
        for (let i = 0; i < n; i++) {
            later(i * gap, () => pointer.notify_button(now(), button, Clutter.ButtonState.PRESSED));
            later(i * gap + 30, () => pointer.notify_button(now(), button, Clutter.ButtonState.RELEASED));
        }
    },
    key(name) {
        const k = Clutter[`KEY_${name}`];
        keyboard.notify_keyval(now(), k, Clutter.KeyState.PRESSED);
        later(30, () => keyboard.notify_keyval(now(), k, Clutter.KeyState.RELEASED));
    },
    quit: () => later(0, () => global.context.terminate()),   // SIGTERM makes shell 43 crash
};

class TestShell {
    enable() {
        this._impl = Gio.DBusExportedObject.wrapJSObject(IFACE, this);
        this._impl.export(Gio.DBus.session, '/org/lumitrax/TestShell');
    }

    disable() {
        this._impl.unexport();
        this._impl = null;
    }

    Eval(script) {
        try {
            const r = eval(script);
            return [true, r === undefined ? '' : typeof r === 'string' ? r : JSON.stringify(r)];
        } catch (e) {
            return [false, `${e}`];
        }
    }
}

function init() {
    return new TestShell();
}
