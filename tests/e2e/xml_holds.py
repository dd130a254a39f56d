#!/usr/bin/env python3
"""Whether an XML file the app wrote holds the values a walk expects.

Usage: xml_holds.py FILE CHECK[,CHECK...]
A check is PATH@ATTRIBUTE=VALUE: PATH an ElementTree path from the root element ("." for the
root itself, such as Vowel[@name='OO'] or PadDyn/Pt[2]), VALUE compared as a number within 0.005
when both sides read as numbers, else as text. PATH#=N checks that PATH finds N elements.
PATH@ATTRIBUTE~VALUE checks that VALUE is one of the attribute's comma-separated items (a list
such as a preset's routeSlots, whose commas a check cannot hold). Every check that fails is
printed; the status is 1 when any fails or the file does not parse.
"""
import sys
import xml.etree.ElementTree as ElementTree


def same(seen, wanted):
    try:
        return abs(float(seen) - float(wanted)) <= 0.005
    except (TypeError, ValueError):
        return seen == wanted


def main():
    path, checks = sys.argv[1], sys.argv[2]
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print(f"{path}: {error}")
        return 1
    failed = 0
    for check in checks.split(","):
        if "=" not in check and "~" in check:
            where, wanted = check.rsplit("~", 1)
            element_path, attribute = where.rsplit("@", 1)
            element = root if element_path == "." else root.find(element_path)
            seen = None if element is None else element.get(attribute)
            if seen is None or not any(same(item.strip(), wanted) for item in seen.split(",")):
                print(f"{path}: {where} is {seen}, which does not list {wanted}")
                failed = 1
            continue
        where, wanted = check.rsplit("=", 1)
        if where.endswith("#"):
            found = len(root.findall(where[:-1]))
            if found != int(wanted):
                print(f"{path}: {found} elements {where[:-1]}, not {wanted}")
                failed = 1
            continue
        element_path, attribute = where.rsplit("@", 1)
        element = root if element_path == "." else root.find(element_path)
        seen = None if element is None else element.get(attribute)
        if not same(seen, wanted):
            print(f"{path}: {where} is {seen}, not {wanted}")
            failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())
