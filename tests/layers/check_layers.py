#!/usr/bin/env python3
"""Checks the include graph of src/: includes are rooted at src/, a folder uses only the layers
below it (the table in the README), a logic library never includes Qt Widgets, and windows and
printing issue no SQL. Prints every breach and exits 1 if there is one."""
import os
import re
import sys

# Each folder and the folders it may include from (besides itself and its own windows/ for a
# windows library). Keep in step with the table in the README.
MAY_USE = {
    "foundation": set(),
    "ui": {"foundation"},
    "receipts": {"foundation"},
    "printing": {"foundation", "ui", "receipts"},
    "signon": {"foundation", "ui", "receipts"},
    "customerdisplay": {"foundation", "ui", "receipts", "printing"},
    "register": {"foundation", "ui", "receipts", "printing", "signon", "customerdisplay"},
    "office": {"foundation", "ui", "receipts", "printing", "signon"},
    "app": {"foundation", "ui", "receipts", "printing", "signon", "customerdisplay", "register",
            "office"},
}
WIDGET_HEADERS = re.compile(r"#include <(QtWidgets/|QtPrintSupport/|Q(Widget|Dialog|Label|"
                            r"PushButton|LineEdit|MainWindow|Application|MessageBox|Printer)\b)")
# Generated into the build folder.
GENERATED = {"foundation/ProgramVersion.h"}
# Windows or printing files that may issue SQL of their own: none; they ask the receipt stores.
STILL_ISSUING_SQL = set()
SQL_USE = re.compile(r"\bQSqlQuery\b|\bSql::|\b(SELECT|INSERT INTO|UPDATE|DELETE FROM)\s")


def layer_of(path):
    parts = path.split("/")
    return parts[0], len(parts) > 2 and parts[1] == "windows"


def main(src):
    breaches = []
    for folder, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(folder, name), src)
            layer, is_window = layer_of(rel)
            if layer not in MAY_USE:
                breaches.append(f"{rel}: folder {layer} is not in the layer table")
                continue
            text = open(os.path.join(src, rel), encoding="utf-8").read()
            for inc in re.findall(r'#include "([^"]+)"', text):
                if inc in GENERATED:
                    continue
                if "/" not in inc or not os.path.exists(os.path.join(src, inc)):
                    breaches.append(f"{rel}: include \"{inc}\" is not rooted at src/")
                    continue
                to_layer, to_window = layer_of(inc)
                if to_layer != layer and to_layer not in MAY_USE[layer]:
                    breaches.append(f"{rel}: {layer} may not use {to_layer} ({inc})")
                if to_window and not is_window and layer != "app":
                    breaches.append(f"{rel}: a logic library includes a window ({inc})")
            if not is_window and layer != "app" and WIDGET_HEADERS.search(text):
                breaches.append(f"{rel}: a logic library includes Qt Widgets")
            if ((is_window or layer == "printing") and SQL_USE.search(text)
                    and rel not in STILL_ISSUING_SQL):
                breaches.append(f"{rel}: windows and printing issue no SQL")
    for b in sorted(breaches):
        print(b)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "src")))
