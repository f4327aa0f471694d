#!/usr/bin/python3
"""The real program driven from outside, as a screen reader drives it: through AT-SPI only.

    TestAtspi.py TARVIK_BINARY [unittest arguments, e.g. AtspiTest.test_delete_second_record]

Runs inside the suite's headless session (Xvfb and a session bus, tools/setup.sh). The
accessibility bus and its registry come from at-spi2-core, started on demand through the session
bus; the suite keeps its own GTK programs off it (NO_AT_BRIDGE=1), so the program started here
gets the variable cleared. Each test starts `tarvik --data-dir` on a fresh folder holding a small
catalogue, finds controls by role and accessible name, does their actions and reads the seven
catalogue files the program writes.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

TARVIK = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
TIMEOUT = 30.0  # seconds to wait for any one thing the program does

COLUMN_FILES = ("index.rtf", "url.rtf", "type.rtf", "zamet.rtf", "date.rtf", "otvet.rtf")
HEADERS = ("№", "Адрес (URL)", "Тип", "Заметки", "Дата регистрации", "Ссылку поставили?")
PENDING = " "  # the date cell of a site not dealt with yet


def catalogue_files(records, trailing):
    """The seven files' bytes for `records` (tuples of address, type, notes, date, answer),
    numbered from 1. `trailing` is the cell of the empty row after the last record: "" as a save
    after Add writes it, " " once a load has read that empty line back (an empty line loads as
    one space)."""
    columns = [[header] for header in HEADERS]
    for number, record in enumerate(records, 1):
        for column, cell in enumerate((str(number),) + tuple(record)):
            columns[column].append(cell)
    files = {}
    for name, cells in zip(COLUMN_FILES, columns):
        files[name] = "".join(cell + "\r\n" for cell in cells + [trailing]).encode("cp1251")
    files["count.rtf"] = f"{len(records)}\r\n".encode("cp1251")
    return files


def read_files(folder):
    files = {}
    for name in COLUMN_FILES + ("count.rtf",):
        try:
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
        except OSError as e:
            files[name] = f"<{e.strerror}>".encode()
    return files


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls `probe` (GLib's events handled between tries) until it gives something true;
    fails naming `what` when the time is up."""
    deadline = time.monotonic() + timeout
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            raise AssertionError(f"not seen within {timeout:.0f} s: {what}")
        time.sleep(0.1)


def describe(node):
    try:
        return f"{node.get_role_name()} «{node.get_name()}»"
    except GLib.Error:
        return "an object that has gone"


def descendants(node, depth=0):
    """`node` and everything below it but the web pages' own objects, which live in the web
    processes; a part that disappears while walked is passed over."""
    yield node
    try:
        if depth > 40 or node.get_role() == Atspi.Role.DOCUMENT_WEB:
            return
    except GLib.Error:
        return
    try:
        count = node.get_child_count()
    except GLib.Error:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            yield from descendants(child, depth + 1)


def find(root, role, name=None, showing=True):
    """The first object under `root` of `role` whose accessible name is `name` (or, when `name`
    is a function, whose name it accepts) and that is on screen, or None."""
    root.clear_cache()  # the program changes while the test waits for it: everything asked anew
    accepts = name if callable(name) else (lambda given: name is None or given == name)
    for node in descendants(root):
        try:
            if node.get_role() != role or not accepts(node.get_name()):
                continue
            if showing and not node.get_state_set().contains(Atspi.StateType.SHOWING):
                continue
            return node
        except GLib.Error:
            continue
    return None


def wait_find(root, role, name, what):
    """As find, waiting for it; fails naming `what`."""
    return wait_for(what, lambda: find(root, role, name))


def do_action(node, action):
    """Does the action of that name (as a screen reader's "activate" does)."""
    if "Action" not in node.get_interfaces():
        raise AssertionError(f"{describe(node)} has no actions")
    with warnings.catch_warnings():  # its newer name is not reachable from Python
        warnings.simplefilter("ignore", DeprecationWarning)
        names = [Atspi.Action.get_action_name(node, i)
                 for i in range(Atspi.Action.get_n_actions(node))]
    if action not in names:
        raise AssertionError(f"{describe(node)} has no action «{action}», only {names}")
    if not Atspi.Action.do_action(node, names.index(action)):
        raise AssertionError(f"{describe(node)}: its action «{action}» was refused")


def text_of(node):
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def registry_runs():
    """Whether at-spi2-core's registry owns its name on the accessibility bus."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000,
                                None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    try:
        return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "NameHasOwner",
                             GLib.Variant("(s)", ("org.a11y.atspi.Registry",)),
                             GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, 5000,
                             None).unpack()[0]
    finally:
        bus.close_sync(None)


class Clipboard:
    """`text` on the X clipboard, served by xclip until `close`."""

    def __init__(self, text):
        self.owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        self.owner.stdin.write(text.encode("utf-8"))
        self.owner.stdin.close()
        wait_for("the rows on the clipboard (xclip)", lambda: self.text() == text)

    @staticmethod
    def text():
        read = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                              timeout=10)
        return read.stdout.decode("utf-8", "replace") if read.returncode == 0 else None

    def close(self):
        self.owner.terminate()
        self.owner.wait()


class Tarvik:
    """The program as its own process on a data folder, seen through AT-SPI."""

    def __init__(self, folder):
        env = dict(os.environ)
        env.pop("NO_AT_BRIDGE", None)  # GTK loads its AT-SPI bridge only without it
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen([TARVIK, "--data-dir", folder], env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        try:
            self.app = wait_for("the program «tarvik» on the accessibility bus",
                                self._application)
            self.window = self.top_level(Atspi.Role.FRAME, "Tarvik")
        except BaseException:
            self.close()
            raise

    def _application(self):
        if self.process.poll() is not None:
            raise AssertionError(f"tarvik ended with {self.process.returncode}: {self.output()}")
        desktop = Atspi.get_desktop(0)
        desktop.clear_cache()
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def top_level(self, role, holding):
        """The program's window of `role` that shows the text `holding` (a label, a title)."""

        def probe():
            self.app.clear_cache()
            for i in range(self.app.get_child_count()):
                window = self.app.get_child_at_index(i)
                if window is None or window.get_role() != role:
                    continue
                if window.get_name() == holding or find(window, Atspi.Role.LABEL, holding):
                    return window
            return None

        return wait_for(f"a {Atspi.Role(role).value_nick} window showing «{holding}»", probe)

    def output(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")[-2000:]

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.log.close()


# A catalogue of three sites: one dealt with, two pending.
RECORDS = (
    ("http://pervyj.example.ru/", "каталог", "Первая заметка", "01.02.2024", "Да"),
    ("http://vtoroj.example.ru/add", "поисковик", "Вторую удалят", PENDING, "Нет"),
    ("https://tretij.example.org/", "рейтинг(счетчик)", "Третья, «в кавычках»", PENDING, "Нет"),
)


class AtspiTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not TARVIK or not os.access(TARVIK, os.X_OK):
            raise AssertionError(f"the program to start is not there: {TARVIK}")

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarvik-atspi-")
        for name, data in catalogue_files(RECORDS, "").items():
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(data)
        self.program = Tarvik(self.folder)
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.addCleanup(self.program.close)
        self.assertTrue(registry_runs(),
                        "the accessibility registry (at-spi2-registryd) does not run")
        self.grid = wait_for("the catalogue grid, a table named «База адресов», with its records",
                             self._loaded_grid)

    def _loaded_grid(self):
        grid = find(self.program.window, Atspi.Role.TABLE, "База адресов")
        if grid is None or Atspi.Table.get_n_rows(grid) < len(RECORDS):
            return None
        return grid

    def window_manager(self):
        """A window manager for the test's time, which gives windows the keyboard focus (one the
        session has already keeps it, and this one ends at once)."""
        manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)

        def stop():
            manager.terminate()
            manager.wait()

        self.addCleanup(stop)

        # A window mapped before the manager runs may be given the focus, then lose it when the
        # manager takes the windows over; so wait until it has set up the root window's desktops.
        def managing():
            return subprocess.run(["xdotool", "get_num_desktops"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, timeout=10).returncode == 0

        wait_for("the window manager (openbox) running", managing)

    def cell(self, row, column):
        cell = Atspi.Table.get_accessible_at(self.grid, row, column)
        cell.clear_cache()
        return cell.get_name()

    def assert_files(self, expected, what, timeout=TIMEOUT):
        """Waits until the seven files hold `expected`; then compares them file by file."""
        try:
            wait_for(what, lambda: read_files(self.folder) == expected, timeout)
        except AssertionError:
            pass
        got = read_files(self.folder)
        for name in expected:
            self.assertEqual(got[name].decode("cp1251", "replace"),
                             expected[name].decode("cp1251"), f"{what}: {name}")

    def test_delete_second_record(self):
        # The grid shows what the files hold, record 2 in its second row.
        self.assertEqual(self.cell(1, 1), RECORDS[1][0])
        self.assertTrue(Atspi.Table.add_row_selection(self.grid, 1), "record 2 cannot be selected")
        wait_for("record 2 selected in the grid",
                 lambda: Atspi.Table.get_selected_rows(self.grid) == [1])

        page = wait_find(self.program.window, Atspi.Role.PAGE_TAB, "База адресов",
                         "the catalogue page «База адресов»")
        delete = wait_find(page, Atspi.Role.PUSH_BUTTON, "Удалить",
                           "the button «Удалить» on the catalogue page")
        do_action(delete, "click")

        question = self.program.top_level(Atspi.Role.ALERT, "Удалить записей: 1?")
        confirm = wait_find(question, Atspi.Role.PUSH_BUTTON, "Удалить",
                            "the button «Удалить» in the question")
        do_action(confirm, "click")

        # Records 1 and 3 stay, 3 becomes 2; the empty row after them was read from the file.
        self.assert_files(catalogue_files((RECORDS[0], RECORDS[2]), " "),
                          "the catalogue without record 2")
        wait_for("the grid without record 2", lambda: self.cell(1, 1) == RECORDS[2][0])
        self.assertEqual(self.cell(1, 0), "2")

    def test_paste_spreadsheet_rows(self):
        self.window_manager()
        rows = (
            ("http://novyj.example.ru/", "каталог", "Из таблицы, с запятой"),
            ("spisok.example.com/dobavit", "поисковик", "Заметка «ёлка»"),
            ("https://bez-tipa.example.net/", "", "Без типа — тип из окна"),
        )
        clipboard = Clipboard("".join("\t".join(row) + "\r\n" for row in rows))
        self.addCleanup(clipboard.close)

        button = wait_find(self.program.window, Atspi.Role.PUSH_BUTTON, "Список…",
                           "the button «Список…» on the catalogue page")
        do_action(button, "click")
        dialog = self.program.top_level(Atspi.Role.DIALOG, "Список адресов")
        box = wait_find(dialog, Atspi.Role.TEXT, "Адреса или строки таблицы",
                        "the text box «Адреса или строки таблицы» in the list dialog")
        # GTK 3's text view answers EditableText's paste from a request it has already left, so
        # the paste is the user's own: Ctrl+V, as real keys, into the box with the focus.
        # The key goes where the X server has its input focus: the dialog must be the active
        # window, not only the box the focus widget within it. A key sent once only: a second
        # one would paste the rows twice.
        def active():
            dialog.clear_cache()
            return dialog.get_state_set().contains(Atspi.StateType.ACTIVE)

        wait_for("the list dialog the active window", active)
        wait_for("the keyboard focus in the list box",
                 lambda: box.get_state_set().contains(Atspi.StateType.FOCUSED))
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+v"], check=True, timeout=10)
        wait_for("the pasted rows in the list box", lambda: "dobavit" in text_of(box))
        type_box = wait_find(dialog, Atspi.Role.TEXT, "Тип",
                             "the type box «Тип» in the list dialog")
        chosen = text_of(type_box)

        add = wait_find(dialog, Atspi.Role.PUSH_BUTTON, "Добавить",
                        "the button «Добавить» in the list dialog")
        do_action(add, "click")
        report = wait_find(dialog, Atspi.Role.LABEL,
                           lambda name: name.startswith(("Добавлено", "Ничего не добавлено")),
                           "the list dialog's report of what was added")
        self.assertEqual(report.get_name(), "Добавлено: 3, уже были в базе: 0, отклонено: 0")

        # The first new record is the empty row after the last one, with the space the load
        # read into the answer it does not set; the rows after it are new and empty there.
        added = tuple((address if "://" in address else "http://" + address, kind or chosen,
                       notes, PENDING, " " if i == 0 else "")
                      for i, (address, kind, notes) in enumerate(rows))
        self.assert_files(catalogue_files(RECORDS + added, ""), "the catalogue with the rows",
                          timeout=2)  # written before the report


if __name__ == "__main__":
    unittest.main(verbosity=2)
