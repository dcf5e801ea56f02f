"""Prints what an .xlsx package holds besides its cells, a line each:

    entry NAME YYYY-MM-DD HH:MM:SS     every zip entry with its time
    time ELEMENT VALUE                 every date or time of docProps/core.xml
    dimension PART REF                 each sheet's <dimension ref>
"""
import re
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as package:
    for info in package.infolist():
        print("entry %s %04d-%02d-%02d %02d:%02d:%02d" % ((info.filename,) + info.date_time))
    core = package.read("docProps/core.xml").decode("utf-8")
    for element, value in re.findall(r"<(dcterms:\w+)[^>]*>([^<]*)<", core):
        print("time %s %s" % (element, value))
    for name in sorted(package.namelist()):
        if name.startswith("xl/worksheets/sheet"):
            head = package.open(name).read(4096).decode("utf-8", "replace")
            found = re.search(r'<dimension ref="([^"]*)"', head)
            print("dimension %s %s" % (name.rsplit("/", 1)[1], found.group(1) if found else "-"))
