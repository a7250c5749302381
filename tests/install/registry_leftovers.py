#!/usr/bin/env python3
"""Compares two whole-registry exports of a Wine prefix, taken before the product was registered
and after it was unregistered, and reports every key and value that changed, less what is meant
to stay. Exits 1 when anything else changed, or when something meant to stay is missing.

    registry_leftovers.py BEFORE.reg AFTER.reg
"""
import re
import sys

HKLM = r'HKEY_LOCAL_MACHINE'
# Kept on purpose after unregistering, and to be found there.
MEANT_TO_STAY = {
    # The installation's key and IV texts, under DPAPI: stored cipher records still need them.
    HKLM + r'\Software\ZARVO\FPAPI\Cipher': {'"KeyText"', '"IvText"'},
    # The sensor registry's parent keys, which the driver's unregistration leaves in place.
    HKLM + r'\Software\ZARVO': set(),
    HKLM + r'\Software\ZARVO\FPAPI': set(),
    HKLM + r'\Software\ZARVO\FPAPI\FSAPI': set(),
    HKLM + r'\Software\ZARVO\FPAPI\FSAPI\CLSID': set(),
    HKLM + r'\Software\ZARVO\FPAPI\FSAPI\DEVICECODE': set(),
    # The component categories that the control's registration creates; only the control's
    # membership goes with it.
    HKLM + r'\Software\Classes\Component Categories\{7DD95801-9882-11CF-9FA9-00AA006C42C4}': {'"409"'},
    HKLM + r'\Software\Classes\Component Categories\{7DD95802-9882-11CF-9FA9-00AA006C42C4}': {'"409"'},
}

# What changes while programs run for reasons of Wine's own: the device manager links and
# unlinks its virtual devices, the service manager counts its starts, and Wine keeps its
# settings. The product writes nothing below these keys.
NOT_THE_PRODUCTS = re.compile(
    r'^(HKEY_LOCAL_MACHINE\\System\\|HKEY_LOCAL_MACHINE\\Software\\Wine(\\|$)|'
    r'HKEY_USERS\\[^\\]+\\Software\\Wine(\\|$))',
    re.IGNORECASE)


def read_export(path):
    """Key path (upper case) -> (key path as written, {value name: data})."""
    with open(path, 'rb') as stream:
        text = stream.read().decode('utf-16')
    keys = {}
    values = None
    pending = ''
    for line in text.splitlines():
        # A long value goes on over lines that end in a backslash.
        line = pending + line.strip() if pending else line
        if line.endswith('\\'):
            pending = line[:-1]
            continue
        pending = ''
        if line.startswith('[') and line.endswith(']'):
            name = line[1:-1]
            values = {}
            keys[name.upper()] = (name, values)
        elif values is not None and '=' in line:
            match = re.match(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$', line)
            if match:
                values[match.group(1)] = match.group(2)
    return keys


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    before = read_export(sys.argv[1])
    after = read_export(sys.argv[2])
    stay = {key.upper(): names for key, names in MEANT_TO_STAY.items()}
    problems = []

    for upper, (name, values) in sorted(after.items()):
        if NOT_THE_PRODUCTS.match(name):
            continue
        if upper not in before and upper not in stay:
            problems.append(f'left behind: [{name}] {sorted(values)}')
            continue
        old = before[upper][1] if upper in before else {}
        for value, data in sorted(values.items()):
            if old.get(value) == data or value in stay.get(upper, set()):
                continue
            change = 'left behind' if value not in old else 'changed'
            problems.append(f'{change}: [{name}] {value}={data}')
        for value in sorted(set(old) - set(values)):
            problems.append(f'removed: [{name}] {value}')
    for upper, (name, _) in sorted(before.items()):
        if upper not in after and not NOT_THE_PRODUCTS.match(name):
            problems.append(f'removed: [{name}]')

    for key, names in MEANT_TO_STAY.items():
        found = after.get(key.upper())
        if found is None:
            problems.append(f'missing, meant to stay: [{key}]')
            continue
        for value in sorted(names - set(found[1])):
            problems.append(f'missing, meant to stay: [{key}] {value}')

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
