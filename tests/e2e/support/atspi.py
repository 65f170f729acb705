"""The assistive technology's side of the accessibility tests: reads the tree
that a program shows on the accessibility bus (AT_SPI_BUS_ADDRESS), and
presses its buttons, with pyatspi as a screen reader would.

  atspi.py apps            process ids of the programs on the bus
  atspi.py tree PID        every node of that program's tree, depth first
  atspi.py press PID NAME  the press action of the push button named NAME
  atspi.py menu PID        prints "ready", then the labels of the first menu
                           whose item takes the focus (menus that pop up are
                           outside the tree: a screen reader hears of them)

Prints JSON; exits 1 when the program or the button is not there.
"""

import json
import sys

import pyatspi

MAX_DEPTH = 40
MAX_NODES = 5000


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def nodes(root):
    """(depth, accessible) of root and everything below it."""
    stack = [(0, root)]
    count = 0
    while stack and count < MAX_NODES:
        depth, node = stack.pop()
        count += 1
        yield depth, node
        if depth < MAX_DEPTH:
            children = [c for c in node if c is not None]
            stack.extend((depth + 1, c) for c in reversed(children))


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def role_name(node):
    # at-spi2-core 2.56 calls a push button "button"; the role is the same.
    return "push button" if node.getRole() == pyatspi.ROLE_PUSH_BUTTON else node.getRoleName()


def describe(depth, node):
    state = node.getState()
    return {
        "depth": depth,
        "role": role_name(node),
        "name": node.name,
        "showing": state.contains(pyatspi.STATE_SHOWING),
        "focusable": state.contains(pyatspi.STATE_FOCUSABLE),
        "actions": actions(node),
    }


def press(app, name):
    for _, node in nodes(app):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name:
            action = node.queryAction()
            for i in range(action.nActions):
                if action.getName(i) == "Press":
                    return action.doAction(i)
    return None


def focused_menu(pid, timeout_ms=20000):
    from gi.repository import GLib

    labels = []

    def heard(event):
        source = event.source
        if labels or event.detail1 != 1 or source is None:
            return
        if source.get_process_id() != pid or source.getRole() != pyatspi.ROLE_MENU_ITEM:
            return
        labels.extend(item.name for item in source.parent if item is not None)
        pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")
    GLib.timeout_add(timeout_ms, pyatspi.Registry.stop)
    print("ready", flush=True)
    pyatspi.Registry.start()
    return labels


def main(argv):
    if argv[1:2] == ["apps"]:
        apps = [a.get_process_id() for a in pyatspi.Registry.getDesktop(0) if a is not None]
        print(json.dumps(apps))
        return 0
    app = application(int(argv[2]))
    if app is None:
        print("no program %s on the bus" % argv[2], file=sys.stderr)
        return 1
    if argv[1] == "tree":
        print(json.dumps([describe(d, n) for d, n in nodes(app)]))
        return 0
    if argv[1] == "press":
        done = press(app, argv[3])
        if done is None:
            print("no push button %r" % argv[3], file=sys.stderr)
            return 1
        print(json.dumps({"done": bool(done)}))
        return 0
    if argv[1] == "menu":
        labels = focused_menu(app.get_process_id())
        print(json.dumps(labels))
        return 0 if labels else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
