"""Prints what an .xlsx package holds besides its cells, a line each:

    entry NAME YYYY-MM-DD HH:MM:SS     every zip entry with its time
    time PART VALUE                    every date and time written in a part
    dimension PART REF                 each sheet's <dimension ref>
"""
import re
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as package:
    for info in package.infolist():
        print("entry %s %04d-%02d-%02d %02d:%02d:%02d" % ((info.filename,) + info.date_time))
    for name in package.namelist():
        text = package.read(name).decode("utf-8", "replace")
        for value in re.findall(r"\d{4}-\d\d-\d\dT\d\d:\d\d[^<\"]*", text):
            print("time %s %s" % (name, value))
    for name in sorted(package.namelist()):
        if name.startswith("xl/worksheets/sheet"):
            head = package.open(name).read(4096).decode("utf-8", "replace")
            found = re.search(r'<dimension ref="([^"]*)"', head)
            print("dimension %s %s" % (name.rsplit("/", 1)[1], found.group(1) if found else "-"))
