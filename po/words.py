#!/usr/bin/env python3
"""The player's catalogues: reads po/*.po and writes the tables the player and the page look words up in.

  words.py table --cpp OUT.cpp [--js OUT.js] FILE.po...   the tables (C++ source, ES module)
  words.py check [--complete LANG,...] TEMPLATE.pot EXTRACTED.pot FILE.po...
      the template against the code, and each catalogue against the template: the languages named
      complete must translate every message; the others may leave some out (English shows for them)

A catalogue's language is its file name (ko.po: "ko"). Entries marked fuzzy, left empty or no longer in the
template are left out of the tables: the player shows the English message id for them.
"""
import json
import os
import re
import sys

ESCAPES = {'n': '\n', 't': '\t', '"': '"', '\\': '\\', 'r': '\r', 'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v'}


def unquote(text, where):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise SystemExit(f'{where}: a quoted string was expected, not {text!r}')
    out = []
    i = 1
    while i < len(text) - 1:
        c = text[i]
        if c == '\\':
            i += 1
            e = text[i] if i < len(text) - 1 else ''
            if e not in ESCAPES:
                raise SystemExit(f'{where}: unknown escape \\{e}')
            out.append(ESCAPES[e])
        else:
            out.append(c)
        i += 1
    return ''.join(out)


def read_po(path):
    """The entries of a PO file as a list of dicts: msgid, msgstr, fuzzy, obsolete."""
    entries = []
    entry = None
    field = None

    def finish():
        nonlocal entry
        if entry is not None and 'msgid' in entry:
            entries.append(entry)
        entry = None

    with open(path, encoding='utf-8') as lines:
        for number, line in enumerate(lines, 1):
            where = f'{path}:{number}'
            line = line.rstrip('\n')
            obsolete = line.startswith('#~')
            if obsolete:
                line = line[2:].lstrip()
            if not line.strip():
                finish()
                field = None
                continue
            if line.startswith('#'):
                if entry is not None and 'msgid' in entry and field in ('msgstr',):
                    finish()
                if entry is None:
                    entry = {'fuzzy': False, 'obsolete': False}
                if line.startswith('#,') and 'fuzzy' in [f.strip() for f in line[2:].split(',')]:
                    entry['fuzzy'] = True
                if line.startswith('#:'):
                    entry.setdefault('files', []).extend(f.split(':')[0] for f in line[2:].split())
                continue
            keyword, _, rest = line.partition(' ')
            if keyword.startswith('"'):
                if entry is None or field is None:
                    raise SystemExit(f'{where}: a string with no keyword before it')
                entry[field] += unquote(line.strip(), where)
                continue
            if keyword in ('msgid_plural', 'msgctxt') or keyword.startswith('msgstr['):
                raise SystemExit(f'{where}: {keyword} is not used by the player\'s catalogues')
            if keyword not in ('msgid', 'msgstr'):
                raise SystemExit(f'{where}: unknown keyword {keyword}')
            if keyword == 'msgid' and entry is not None and 'msgid' in entry:
                finish()
            if entry is None:
                entry = {'fuzzy': False, 'obsolete': False}
            entry['obsolete'] = entry['obsolete'] or obsolete
            field = keyword
            entry[field] = unquote(rest.strip(), where)
    finish()
    return entries


# Besides its own modules' words, the page shows the action table's (its menu is made from that table).
PAGE_SOURCES = ('.js', 'host/reader/Actions.cpp')


def translations(path, page_only=False):
    """Message id to text for the usable entries of one catalogue; with page_only, those the page shows
    (or that name no source file)."""
    words = {}
    for entry in read_po(path):
        if entry['msgid'] == '' or entry['fuzzy'] or entry['obsolete'] or not entry.get('msgstr'):
            continue
        files = entry.get('files', [])
        if page_only and files and not any(f.endswith(PAGE_SOURCES) for f in files):
            continue
        words[entry['msgid']] = entry['msgstr']
    return words


def language_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def table_name(language):
    """The C++ name of a language's table of words."""
    return 'Words_' + re.sub(r'[^A-Za-z0-9]', '_', language)


def cpp_string(text):
    out = []
    for byte in text.encode('utf-8'):
        c = chr(byte)
        if c == '\\' or c == '"':
            out.append('\\' + c)
        elif c == '\n':
            out.append('\\n')
        elif c == '\t':
            out.append('\\t')
        elif 32 <= byte < 127:
            out.append(c)
        else:
            out.append(f'\\{byte:03o}')
    return '"' + ''.join(out) + '"'


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as old:
            if old.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as out:
        out.write(text)


def table(arguments):
    cpp = js = None
    files = []
    i = 0
    while i < len(arguments):
        if arguments[i] in ('--cpp', '--js') and i + 1 < len(arguments):
            if arguments[i] == '--cpp':
                cpp = arguments[i + 1]
            else:
                js = arguments[i + 1]
            i += 2
        else:
            files.append(arguments[i])
            i += 1
    catalogues = sorted((language_of(f), translations(f)) for f in files)
    page = {language_of(f): translations(f, page_only=True) for f in files}
    if cpp:
        parts = ['// Generated from po/*.po by po/words.py: the catalogues the player looks its words up in.\n',
                 '#include "base/WordsTable.h"\n\n#include <iterator>\n\nnamespace {\n']
        for language, words in catalogues:
            name = table_name(language)
            # Sorted by the bytes of the id, as the look-up's binary search compares them.
            items = sorted(words.items(), key=lambda item: item[0].encode('utf-8'))
            parts.append(f'constexpr TWord {name}[] = {{\n')
            parts.append(''.join(f'    {{{cpp_string(k)}, {cpp_string(v)}}},\n' for k, v in items))
            if not items:
                parts.append('    {"", ""},\n')
            parts.append('};\n')
        parts.append('constexpr TCatalogue List[] = {\n')
        for language, words in catalogues:
            parts.append(f'    {{{cpp_string(language)}, {table_name(language)}, {len(words)}}},\n')
        if not catalogues:
            parts.append('    {"", nullptr, 0},\n')
        parts.append('};\n}  // namespace\n\n')
        parts.append(f'std::span<const TCatalogue> Catalogues() {{ return {{List, {len(catalogues)}}}; }}\n')
        write_if_changed(cpp, ''.join(parts))
    if js:
        body = json.dumps(page, ensure_ascii=False, indent=0, sort_keys=True)
        write_if_changed(js, '// Generated from po/*.po by po/words.py: the page\'s catalogues, by language.\n'
                         f'export const Catalogues = {body};\n')


PLACEHOLDER = re.compile(r'\{[1-9]\}')


def check(arguments):
    complete = set()
    if arguments[:1] == ['--complete']:
        complete = set(arguments[1].split(','))
        arguments = arguments[2:]
    template, extracted, files = arguments[0], arguments[1], arguments[2:]
    faults = []
    wanted = {e['msgid'] for e in read_po(template) if e['msgid'] and not e['obsolete']}
    found = {e['msgid'] for e in read_po(extracted) if e['msgid']}
    for msgid in sorted(found - wanted):
        faults.append(f'{template}: the code says {msgid!r}, which the template lacks (run make words)')
    for msgid in sorted(wanted - found):
        faults.append(f'{template}: {msgid!r} is no longer in the code (run make words)')
    for path in files:
        words = translations(path)
        missing = sorted(wanted - words.keys())
        if language_of(path) in complete:
            faults += [f'{path}: no translation for {msgid!r}' for msgid in missing]
        elif missing:
            print(f'{path}: {len(missing)} of {len(wanted)} messages untranslated: English shows for them')
        for msgid, text in words.items():
            if sorted(PLACEHOLDER.findall(msgid)) != sorted(PLACEHOLDER.findall(text)):
                faults.append(f'{path}: {msgid!r} and its translation differ in their {{N}} places')
            if msgid.endswith('\n') != text.endswith('\n'):
                faults.append(f'{path}: {msgid!r} and its translation differ in the line feed at their end')
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == 'table':
        table(sys.argv[2:])
        return 0
    if len(sys.argv) >= 4 and sys.argv[1] == 'check':
        return check(sys.argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main())
