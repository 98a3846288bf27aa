#!/usr/bin/python3
"""Reads the running window over AT-SPI as a screen reader does and checks what it would say:
the window's role and caption, every control's role, name and hint (as its description),
the labels of the labelled fields, the size spinner's value, the scheme group, and the
status bar's text once the pointer rests on a button. Run by e2e_accessibility.sh, with the
program already started."""
import subprocess
import sys
import time

import pyatspi

APP = "pestroslov"
CAPTION = "Пестрослов v 2.03"
TEXT, PANEL, BUTTON = pyatspi.ROLE_TEXT, pyatspi.ROLE_PANEL, pyatspi.ROLE_PUSH_BUTTON
RADIO, STATUS_BAR = pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_STATUS_BAR
MAKE_HINT = "Переделать строку в HTML и копировать в буфер"
SCHEMES = "Цветовая схема"
# Every control in the window, in its order: role, name, description (the hint).
CONTROLS = [
    (TEXT, "Сообщение", "Да, да! Суда ввести текст!"),
    (TEXT, 'Открытые "тэги":', "Тэги, если нужно!"),
    (TEXT, 'Закрытые "тэги":', "Закрыть все, что открывали!"),
    (TEXT, "Размер:", "Размер шрифта (1-9)"),
    (PANEL, "Счетчик размера", ""),
    (BUTTON, "Больше", "Увеличить размер шрифта"),
    (BUTTON, "Меньше", "Уменьшить размер шрифта"),
    (PANEL, SCHEMES, ""),
    (RADIO, "Gold", "Золотой цвет!"),
    (RADIO, "Silver", "Серебрянный цвет!"),
    (RADIO, "Pink", "Розовый  цвет!"),
    (RADIO, "Green", "Зеленый цвет!"),
    (RADIO, "Random", "Цвета в СЛУЧАЙНОМ порядке"),
    (RADIO, "S+тэги", "Строка + ваши тэги"),
    (RADIO, "Свои", "Свои цвета, плавный переход!"),
    (BUTTON, "Есть!", MAKE_HINT),
    (BUTTON, "О программе", "О.."),
    (BUTTON, "Буфер", "Из окна редактирования ВЫРЕЗАТЬ в буфер"),
    (BUTTON, "Выход", "ВЫХОД"),
    (BUTTON, "Свои цвета, предел строки и разметка", "Свои цвета, предел строки чата и разметка строки"),
    (TEXT, "Готовая строка", "Окно для посчитанных строк и их редактирования"),
    (STATUS_BAR, "Строка состояния", ""),
]
CONTROL_ROLES = {role for role, _, _ in CONTROLS}
# Fields named by a label beside them: the label is their buddy.
LABELLED = {'Открытые "тэги":', 'Закрытые "тэги":', "Размер:"}
failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
    return ok


def poll(read, timeout):
    """read() until it gives something true, or None after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = read()
        except Exception:  # the tree may still be forming, or an object gone stale
            value = None
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.2)


def find_window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            for child in app:
                if child is not None and child.name == CAPTION:
                    return child
    return None


def descendants(node):
    for child in node:
        yield child
        yield from descendants(child)


def describe(node):
    return f"{node.getRoleName()} {node.name!r} {node.description!r}"


# A loaded machine may take long to start the program and its bridge.
window = poll(find_window, 90)
if window is None:
    names = [app.name for app in pyatspi.Registry.getDesktop(0) if app is not None]
    sys.exit(f"FAIL: no window {CAPTION!r} of {APP!r} on the desktop; applications: {names}")

role = window.getRoleName()
check(window.getRole() == pyatspi.ROLE_FRAME, f"the window is a {role}, not a frame")
everything = list(descendants(window))
controls = [n for n in everything if n.getRole() in CONTROL_ROLES]
seen = [(n.getRole(), n.name, n.description) for n in controls]
if not check(seen == CONTROLS, "the controls differ from what a screen reader should hear"):
    for node in controls:
        print("  seen:", describe(node), file=sys.stderr)
for node in everything:
    if node.getState().contains(pyatspi.STATE_FOCUSABLE):
        check(node.name != "", f"a control the keyboard reaches has no name: {describe(node)}")

for node in controls:
    if node.name in LABELLED:
        labels = [
            target.name
            for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for target in (relation.getTarget(i) for i in range(relation.getNTargets()))
        ]
        check(labels == [node.name], f"{describe(node)} is labelled by {labels}")

# The spinner's value is the size, 3 at start, from 1 to 9.
spinner = next((n for n in controls if n.name == "Счетчик размера"), None)
if check(spinner is not None, "no size spinner"):
    try:
        value = spinner.queryValue()
        seen = (value.currentValue, value.minimumValue, value.maximumValue)
    except NotImplementedError:
        seen = None
    check(seen == (3.0, 1.0, 9.0), f"the spinner's value, minimum and maximum are {seen}")

# The seven schemes are the children of one named group.
group = next((n for n in controls if n.name == SCHEMES), None)
if check(group is not None, f"no group {SCHEMES!r}"):
    radios = [child.name for child in group if child.getRole() == RADIO]
    check(
        radios == ["Gold", "Silver", "Pink", "Green", "Random", "S+тэги", "Свои"],
        f"the group {SCHEMES!r} holds {radios}",
    )

# The status bar shows the hint of the control under the pointer; a screen reader reads
# that text as the bar's description.
bar = next((n for n in controls if n.getRole() == STATUS_BAR), None)
make = next((n for n in controls if n.name == "Есть!"), None)
if check(bar is not None and make is not None, "no status bar or no Make button"):
    box = make.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(
        ["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2)],
        check=True,
    )
    shown = poll(lambda: bar.description == MAKE_HINT, 30)
    check(shown, f"the status bar's description is {bar.description!r}, not the Make hint")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
if failures:
    sys.exit(1)
print(f"PASS: {CAPTION!r} is a frame; {len(controls)} controls named and described as expected")
