# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds in the running window program, read over the
accessibility bus: the main window, the glyph editor, import from picture,
the interface, read and verify dialogs. Fails on a control that takes the
focus without a name or named by its control name, on an object listed
twice, on focus told on a container after a window closes, and on a cell
whose state changes without a name-change event.

Usage: atspi_tree.py PROGRAM (on a display and an accessibility bus)"""
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

CONTROL_NAME = re.compile(
    r"^(Pic|Shp|Txt|Cbo|Lst|Img|Cmd|Opt|Chk|Lbl|Fra|Mnu|Dlg|Tmr|Spn)[A-Z0-9(]")
MAIN_CAPTION = "Quillet for Orvane Printers having NV user memory"
# Real time, and generous: the machine may be loaded.
DEADLINE = 60.0
KEYSYMS = {"Escape": 0xFF1B, "Return": 0xFF0D, "Right": 0xFF53}

problems = []
events = []  # (kind, role, name)


def pump(seconds):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def heard(event):
    try:
        role, name = event.source.getRoleName(), event.source.name
    except Exception:  # the object may be gone already
        return
    if event.type.startswith("object:state-changed:focused") and event.detail1 != 1:
        return
    events.append((event.type, role, name))


def wait_for(what, test):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        found = test()
        if found:
            return found
        pump(0.1)
    for p in problems:
        print("FAIL:", p)
    sys.exit(f"FAIL: {what} never came")


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower().startswith("quillet"):
            return app
    return None


def windows(app):
    found = []
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.getState().contains(pyatspi.STATE_SHOWING):
            found.append(w)
    return found


def walk(window, label):
    """Every object under `window` once; the focusable ones named as shown."""
    seen = {}
    count = 0
    stack = [(window, label)]
    while stack:
        obj, where = stack.pop()
        count += 1
        if obj.path in seen:
            problems.append(f"{label}: {obj.getRoleName()} '{obj.name}' listed twice "
                            f"(under {seen[obj.path]} and {where})")
            continue
        seen[obj.path] = where
        state = obj.getState()
        if state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING):
            name = obj.name.strip()
            labelled = [r for r in obj.getRelationSet()
                        if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            if not name and not labelled:
                problems.append(f"{label}: a {obj.getRoleName()} without a name")
            elif CONTROL_NAME.match(name):
                problems.append(f"{label}: a {obj.getRoleName()} named '{name}'")
        here = f"{where}/{obj.getRoleName()} '{obj.name}'"
        for i in range(obj.childCount):
            child = obj.getChildAtIndex(i)
            if child is not None:
                stack.append((child, here))
    return count


def key(name):
    keysym = ord(name) if len(name) == 1 else KEYSYMS[name]
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    pump(0.3)


def point_at(window):
    """Keys go where the pointer is: no window manager hands out the focus."""
    box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + 8, "abs")
    pump(0.3)


def find(root, role, name):
    """The first object under `root` with this role and name, depth first."""
    stack = [root]
    while stack:
        obj = stack.pop()
        if obj.getRoleName() == role and obj.name == name:
            return obj
        stack.extend(c for c in (obj.getChildAtIndex(i)
                                 for i in reversed(range(obj.childCount))) if c is not None)
    return None


_bus = []


def accessibility_bus():
    if not _bus:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
            GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        _bus.append(Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None))
    return _bus[0]


def press(obj, kind="Press"):
    """What a screen reader does to activate a control: its Press action (or
    a menu title's ShowMenu). Sent without waiting for the answer: a modal
    window opened by the action holds the answer back until it closes."""
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    message = Gio.DBusMessage.new_method_call(
        obj.app.bus_name, obj.path, "org.a11y.atspi.Action", "DoAction")
    message.set_body(GLib.Variant("(i)", (names.index(kind),)))
    message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
    accessibility_bus().send_message(message, Gio.DBusSendMessageFlags.NONE)


def menu_item(window, menu, item):
    bar = find(window, "menu bar", "")
    title = find(bar, "menu item", menu)
    found = find(title, "menu item", item)
    if found is None:
        sys.exit(f"FAIL: no menu item '{item}' under '{menu}'")
    return found


def newest(app, count):
    found = windows(app)
    return len(found) > count and found[-1]


def open_window(app, label, opener):
    before = len(windows(app))
    opener()
    dialog = wait_for(label, lambda: newest(app, before))
    pump(0.5)
    point_at(dialog)
    return dialog


def close_window(app, label, dialog_count, closer):
    del events[:]
    closer()
    wait_for(f"{label} closing", lambda: len(windows(app)) == dialog_count)
    pump(1.0)
    point_at(windows(app)[0])
    focus = [e for e in events if e[0].startswith("object:state-changed:focused")
             or e[0].startswith("focus:")]
    if not focus:
        problems.append(f"after {label} closed: no focus told")
    elif focus[-1][1] != "list item":
        problems.append(f"after {label} closed: focus told on a {focus[-1][1]} "
                        f"'{focus[-1][2]}', not on the cell")


def main():
    program = sys.argv[1]
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    proc = subprocess.Popen([program], env=env, cwd=os.path.dirname(program))
    try:
        pyatspi.Registry.registerEventListener(
            heard, "object:state-changed:focused", "focus:",
            "object:property-change:accessible-name")
        app = wait_for("the program on the accessibility bus", application)
        main_window = wait_for(
            "the main window alone",
            lambda: len(windows(app)) == 1 and windows(app)[0].name == MAIN_CAPTION
            and windows(app)[0])
        pump(1.0)
        objects = walk(main_window, "main window")
        if objects < 129:
            problems.append(f"main window: {objects} objects, fewer than its cells")

        point_at(main_window)
        # Select 80h, edit it: a dot set in the editor, Set, the cell is edited.
        key("Right")
        editor = open_window(app, "the glyph editor", lambda: key("Return"))
        if not editor.name.startswith("Font Edit 80h"):
            problems.append(f"the editor is named '{editor.name}'")
        walk(editor, "glyph editor")
        del events[:]
        key(" ")
        dots = [e for e in events if e[0].startswith("object:property-change:accessible-name")
                and e[1] == "table cell"]
        if len(dots) != 1:
            problems.append(f"a dot set under the cursor told {len(dots)} times: {dots}")
        close_window(app, "the glyph editor", 1, lambda: key("Return"))
        cells = [e for e in events if e[0].startswith("object:property-change:accessible-name")
                 and e[1] == "list item" and "edited" in e[2]]
        if len(cells) != 1:
            problems.append(f"the cell edited told {len(cells)} times by its name: {events}")

        for label, menu, item in [("import from picture", "File", "Import from picture ..."),
                                  ("the interface dialog", "Set", "Interface ..."),
                                  ("the read dialog", "File", "Read data ..."),
                                  ("the verify dialog", "File", "Verify data ...")]:
            entry = menu_item(main_window, menu, item)
            dialog = open_window(app, label, lambda: press(entry))
            walk(dialog, label)
            close_window(app, label, 1, lambda: key("Escape"))

        # A menu left with Escape (the popup, then the menu bar) hands the
        # focus back to the cell.
        title = find(find(main_window, "menu bar", ""), "menu item", "Edit")
        popup = find(title, "popup menu", "")
        shown = lambda: popup.getState().contains(pyatspi.STATE_SHOWING)  # noqa: E731
        press(title, "ShowMenu")
        wait_for("the Edit menu", shown)
        pump(0.5)
        point_at(main_window)
        close_window(app, "the Edit menu", 1, lambda: (key("Escape"), key("Escape")))
        if shown():
            problems.append("the Edit menu stays open after Escape")
    finally:
        proc.kill()
        proc.wait()
    for p in problems:
        print("FAIL:", p)
    if problems:
        sys.exit(1)
    print("every window walked: names, single listing, focus and events as a screen reader needs")


if __name__ == "__main__":
    main()
