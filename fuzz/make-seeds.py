#!/usr/bin/env python3
"""Writes the hand-made seeds of every fuzz target into fuzz/corpus/<target>/, beside the real files copied
from tests/fixtures and the reproducers kept there. Run from the repository's top folder; it only adds or
replaces the files it names."""

import os
import plistlib
import sqlite3
import struct
import zlib

CORPUS = "fuzz/corpus"
FIXTURES = "tests/fixtures"


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as file:
        file.write(data)


def fixture(target, name, path):
    with open(os.path.join(FIXTURES, path), "rb") as file:
        put(target, name, file.read())


UUID = "0E3A9C1B-5D2F-4B6A-8C7D-1234567890AB"

# Firefox: the real session file and profiles.ini, and small hand-made ones.
fixture("mozlz4", "recovery.jsonlz4", "firefox/recovery.jsonlz4")
put("mozlz4", "empty-block", b"mozLz40\0" + struct.pack("<I", 0))
put("mozlz4", "literal-block", b"mozLz40\0" + struct.pack("<I", 2) + bytes([0x20]) + b"{}")
put("mozlz4", "bad-magic", b"mozLz41\0" + struct.pack("<I", 2) + b"{}")
def lz4_block(data):
    """The bytes of one LZ4 block, as the mozLz4 container holds it."""
    out = bytearray()
    at = 0

    def length(start):
        nonlocal at
        total = start
        if start == 15:
            while True:
                extra = data[at]
                at += 1
                total += extra
                if extra != 255:
                    break
        return total

    while at < len(data):
        token = data[at]
        at += 1
        literals = length(token >> 4)
        out += data[at:at + literals]
        at += literals
        if at >= len(data):
            break
        offset = data[at] | data[at + 1] << 8
        at += 2
        for _ in range(length(token & 15) + 4):
            out.append(out[-offset])
    return bytes(out)


with open(os.path.join(FIXTURES, "firefox/recovery.jsonlz4"), "rb") as file:
    put("session", "recovery.json", lz4_block(file.read()[12:]))
session = (
    '{"windows":[{"tabs":[{"entries":[{"url":"https://a.example/","title":"A"},'
    '{"url":"https://b.example/","title":"B"}],"index":2}],"selected":1,"title":"B"}],'
    '"_closedWindows":[],"selectedWindow":1}'
)
put("session", "one-window.json", session)
put("session", "private.json", '{"windows":[{"isPrivate":true,"tabs":[{"entries":[],"index":0}]}]}')
put("session", "deep.json", "[" * 600 + "]" * 600)
fixture("profiles_ini", "profiles.ini", "firefox/profiles.ini")
put("profiles_ini", "two-profiles.ini",
    "[Install4F96D1932A9F858E]\nDefault=abc.default-release\nLocked=1\n\n"
    "[Profile1]\nName=Work\nIsRelative=0\nPath=/Users/u/Work Profile\n\n"
    "[Profile0]\nName=default-release\nIsRelative=1\nPath=Profiles/abc.default-release\nDefault=1\n")

# Chromium: the real Local State and Preferences, and hand-made ones.
fixture("local_state", "Local State", "chromium/Local State")
put("local_state", "two-profiles",
    '{"profile":{"info_cache":{"Default":{"name":"Person 1","gaia_given_name":"Ann","gaia_name":"Ann Lee"},'
    '"Profile 1":{"name":"Work","default_avatar_fill_color":-16777216}},"last_active_profiles":["Profile 1"],'
    '"profiles_order":["Profile 1","Default"]}}\0Inbox - Google Chrome - Work')
for name in ("Default", "Profile 1", "hand-made"):
    fixture("preferences", name.replace(" ", "-"), f"chromium/{name}/Preferences")
put("preferences", "template",
    '{"default_search_provider_data":{"template_url_data":{"url":"{google:baseURL}search?q={searchTerms}&ie={inputEncoding}"}}}')
put("search_template", "google", "caf\u00e9 & co\0{google:baseURL}search?q={searchTerms}&{google:RLZ}ie={inputEncoding}")
put("search_template", "plain", "two words\0https://search.example/?q={searchTerms}")
put("search_template", "unclosed", "x\0https://s.example/?{q={searchTerms}&{x")

# Scripting dictionaries.
def sdef(body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE dictionary SYSTEM "file://localhost/System/Library/DTDs/sdef.dtd">\n'
            '<dictionary title="Browser Terminology"><suite name="Browser Suite" code="brws">' + body +
            "</suite></dictionary>")
put("sdef", "chromium.sdef", sdef(
    '<class name="window" code="cwin"><property name="active tab index"/><property name="bounds"/>'
    '<element type="tab"/><property name="active tab" access="r"/></class>'
    '<class name="tab" code="CrTb"><property name="URL" code="URL "/><property name="title"/>'
    '<property name="id" access="r"/></class><command name="execute" code="CrSuExJa"/>'))
put("sdef", "webkit.sdef", sdef(
    '<class-extension extends="window"><property name="current tab" access="rw"/></class-extension>'
    '<class name="tab"><property name="URL"/><property name="name"/></class><class name="space"/>'))
put("sdef", "deep.sdef", "<dictionary>" + "<suite>" * 30000 + "</suite>" * 30000 + "</dictionary>")

# Apple-event descriptors, in the target's own spelling: tag, then type index or code, length, data.
put("aedesc", "text", bytes([0, 10, 5]) + b"hello")
put("aedesc", "list-of-lists", bytes([1, 2, 1, 2, 0, 5, 4, 0, 0, 0, 7, 0, 10, 1]) + b"x" + bytes([1, 1, 0, 7, 8]) + struct.pack("<d", 2.5))
put("aedesc", "record", bytes([2, 2]) + b"pnam" + bytes([0, 10, 3]) + b"Tab" + b"ID  " + bytes([0, 8, 8]) + struct.pack("<q", -9))
put("aedesc", "specifier", bytes([6, 1]) + b"want" + bytes([0, 11, 4]) + b"CrTb")
put("aedesc", "rectangle", bytes([0, 17, 8]) + struct.pack("<hhhh", 10, 20, 300, 400))
put("aedesc", "missing", bytes([0, 11, 4]) + b"gnsm")
put("aedesc", "deep", bytes([1, 1]) * 200)

# The program's own stored values.
put("pins", "tab-and-window",
    '[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","browser":"com.apple.Notes","url":"","title":"Notes",'
    '"window":{"pid":12,"appName":"Notes","isBrowserWindow":false,"urls":[],"key":"app|x|1","windowID":4294967295,'
    '"frame":{"height":600,"width":800.5,"y":-20,"x":0}}},'
    '{"id":"' + UUID + '","browser":"com.google.Chrome","url":"https://a.example/","title":"A",'
    '"profileDirectory":"Default","profileName":"Person 1"}]')
put("pins", "empty", "[]")
put("closed_tabs", "complete",
    '[{"id":"' + UUID + '","title":"A","url":"https://a.example/","browser":"com.google.Chrome",'
    '"profileDirectory":"Default","profileName":"P","closedAt":1.5}]')
put("closed_tabs", "lower-case-id",
    '[{"id":"0e3a9c1b-5d2f-4b6a-8c7d-1234567890ab","title":"A","url":"u","browser":"b","closedAt":700000000}]')
# Stored values that another version or a hand edit left: a list a store can't read, kept aside at the
# first change.
put("closed_tabs", "without-closed-at",
    '[{"id":"' + UUID + '","title":"A","url":"https://a.example/","browser":"com.google.Chrome"}]')
put("shortcuts", "not-text-and-unknown.plist", plistlib.dumps(
    {"panel": "49:1048576", "back": 42, "pin7": "26:1048576", "later": {"a": True}}))
put("shortcuts", "not-a-dictionary.plist", plistlib.dumps(["49:1048576"]))

# Profile-folder grants: the stored value, the browser granted, its new bookmark.
put("profile_folders", "one-not-a-bookmark",
    plistlib.dumps({"com.google.Chrome": b"bookmark", "org.mozilla.firefox": "text"}) +
    b"\0com.brave.Browser\0new bookmark")
put("profile_folders", "replacing-one-not-a-bookmark",
    plistlib.dumps({"com.google.Chrome": b"bookmark", "org.mozilla.firefox": 7}) + b"\0org.mozilla.firefox\0new")
put("profile_folders", "not-a-dictionary", plistlib.dumps([b"bookmark"]) + b"\0com.google.Chrome\0new")

# The settings window's saved frame, then the screens.
put("saved_frame", "on-screen", "100 100 940 700")
put("saved_frame", "huge", "1e300 0 500 400")
put("saved_frame", "two-screens", "2000 200 940 640\0" "0 0 1440 900\n1440 100 1920 1080")
put("saved_frame", "too-small", "-40.5 10 300 200\0-1440 0 1440 900")

# The trackpad settings: the built-in trackpad's domain, then the Bluetooth trackpads'.
put("trackpad_settings", "numbers", plistlib.dumps(
    {"TrackpadThreeFingerHorizSwipeGesture": 0, "TrackpadThreeFingerDrag": True,
     "TrackpadFourFingerHorizSwipeGesture": 0.5, "TrackpadThreeFingerVertSwipeGesture": -1}) + b"\0" +
    plistlib.dumps({"TrackpadFourFingerVertSwipeGesture": 2, "TrackpadThreeFingerHorizSwipeGesture": "0"},
                   fmt=plistlib.FMT_BINARY))
put("trackpad_settings", "reals-out-of-range",
    b'<plist version="1.0"><dict><key>TrackpadThreeFingerHorizSwipeGesture</key><real>1e300</real>'
    b'<key>TrackpadFourFingerHorizSwipeGesture</key><real>nan</real>'
    b'<key>TrackpadThreeFingerVertSwipeGesture</key><real>-inf</real>'
    b'<key>TrackpadFourFingerVertSwipeGesture</key><real>9223372036854775808</real></dict></plist>')

# The crash section: 0xFF, the most read of a file and how many are summarised, then files cut at NUL,
# each its name, a line end and its bytes.
with open(os.path.join(FIXTURES, "crash-reports/Norvale-crash.ips"), "rb") as file:
    crash = file.read()
put("crash_report", "folders",
    b"\xff\xff\x03" + b"\0".join([
        b"Norvale-a.ips\n" + crash[:200], b"Norvale-b.hang\nanything", b"Other-app.ips\n{}",
        b"Norvale-c.ips\n\xff\xfe not text", b"Norvale-d.spin\n",
        b"Norvale-e.ips\n" + "{\"app_version\":\"caf\u00e9\"}\n{}".encode()]))
put("crash_report", "folders-cut-inside-a-character",
    b"\xff\x13\x02" + b"Norvale-cut.ips\n" + "{\"a\":\"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\"}".encode())
put("saved_windows", "full.json",
    '[{"activeIndex":1,"browser":"com.google.Chrome","frame":[[10.5,-20],[800,600]],'
    '"id":"' + UUID + '","linkedPID":400,"linkedWindow":"com.google.Chrome|7","name":"Work",'
    '"profileDirectory":"Profile 1","profileName":"Work","savedAt":"2026-01-01T00:00:00Z",'
    '"tabs":[{"title":"Mail","url":"https://mail.example/a/b"},{"title":"News","url":"https://news.example/"}]}]')
put("saved_windows", "minimal.json",
    '[{"id":"' + UUID + '","name":"A","browser":"b","activeIndex":0,"savedAt":"2026-01-01T00:00:00Z","tabs":[]}]')
put("shortcuts", "hotkeys.plist", plistlib.dumps(
    {"panel": "49:1048576", "back": "", "windows": "48:524288", "pin1": "18:524288", "other": "x:y"}))
put("shortcuts", "stored-text", "49:1048576")

# Defaults domains, both forms, and the lists that broke the reader.
domain = {"pins": b"[]", "closedTabs": b"[]", "showAppWindows": True, "excludedApps": ["com.apple.Notes"],
          "hotkeys": {"panel": "49:1048576"}, "count": 3, "big": 2**64 - 1, "negative": -5, "ratio": 0.5,
          "text": "caf\u00e9 \u2603", "when": __import__("datetime").datetime(2026, 1, 1)}
put("defaults", "domain.xml", plistlib.dumps(domain, fmt=plistlib.FMT_XML))
put("defaults", "domain.bplist", plistlib.dumps(domain, fmt=plistlib.FMT_BINARY))
put("defaults", "empty", b"")
put("defaults", "cut-short.bplist", plistlib.dumps(domain, fmt=plistlib.FMT_BINARY)[:-40])
put("defaults", "unclosed.xml", plistlib.dumps(domain, fmt=plistlib.FMT_XML)[:-20])
put("defaults", "garbage", b"\x00\x01not a property list\xff")

def chained_binary(levels, references):
    """A binary list of arrays, each holding the next one `references` times; the last is empty."""
    data = bytearray(b"bplist00")
    offsets = []
    for i in range(levels):
        offsets.append(len(data))
        if i < levels - 1:
            data += bytes([0xA0 | references]) + struct.pack(">H", i + 1) * references
        else:
            data += bytes([0xA0])
    table = len(data)
    for offset in offsets:
        data += struct.pack(">I", offset)
    data += b"\0" * 6 + bytes([4, 2]) + struct.pack(">QQQ", levels, 0, table)
    return bytes(data)

put("defaults", "nested-30000.bplist", chained_binary(30000, 1))
# Each array holds its successor twice: a few hundred bytes that expand to 2^40 values.
put("defaults", "shared-40-levels.bplist", chained_binary(40, 2))
put("defaults", "nested-30000.xml", '<plist version="1.0">' + "<array>" * 30000 + "</array>" * 30000 + "</plist>")
put("defaults", "nul-in-string.xml",
    b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>name</key><string>a\0b</string></dict></plist>')
put("defaults", "not-utf8-string.xml",
    b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>name</key><string>caf\xe9</string></dict></plist>')
put("defaults", "not-utf8-key.xml",
    b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>k\xff</key><true/></dict></plist>')

# The reader counts every place a shared value stands, and the writer keeps to the same limits: 17,000
# equal values as a hand edit leaves them (the binary form stores one), and lists at the limit and one
# past it (an array and its 65,535 or 65,536 members, the largest and one more than a list may hold).
put("defaults", "equal-true-17000.xml", plistlib.dumps({"flags": [True] * 17000}, fmt=plistlib.FMT_XML))
put("defaults", "values-at-the-limit.bplist", plistlib.dumps([True] * (2**16 - 1), fmt=plistlib.FMT_BINARY))
put("defaults", "values-past-the-limit.bplist", plistlib.dumps([True] * 2**16, fmt=plistlib.FMT_BINARY))

# Addresses, typed text, the search.
for name, text in {"https": "https://user:pw@www.Example.com:8443/a%20b/c?q=1&authuser=2&x#frag",
                   "mailto": "mailto:a@b.example", "ipv6": "http://[::1]:80/", "file": "file:///Users/u/a%2Fb",
                   "relative": "../a?b#c", "google": "https://mail.google.com/mail/u//3/?authuser=1"}.items():
    put("url", name, text)
for name, text in {"host": "example.com/path", "scheme": "https://a.example", "words": "how do i",
                   "ip": "192.168.0.1:8080/x", "localhost": "localhost:3000", "blank": "   "}.items():
    put("typed_query", name, text)
put("fuzzy", "words", "gh pr @work\0Pull requests \u00b7 norvale/app\0https://github.com/norvale/app/pulls")
put("fuzzy", "accents", "cafe\0Caf\u00e9 \uff21\uff22 \u00c5ngstr\u00f6m\0https://xn--caf-dma.example/")
put("fuzzy", "scope-only", "@chrome\0Title\0about:blank")

# Crash reports: the hand-made reports of the tests, and small ones for the fields the summary reads.
for name in ("Norvale-crash.ips", "Norvale-cut-short.ips", "Norvale-text-body.ips", "Norvale-main-thread.hang"):
    fixture("crash_report", name, "crash-reports/" + name)
put("crash_report", "header-only.ips", '{"app_version":"1.0","build_version":"100"}\n')
put("crash_report", "frames.ips",
    '{"timestamp":"2026-01-01 10:15:02.00 +0000"}\n'
    '{"faultingThread":1,"asiBacktraces":["a\\n\\nb"],"usedImages":[{"name":"Norvale"},{}],'
    '"threads":[{"frames":[]},{"queue":"q","frames":[{"imageIndex":0,"symbol":"caf\u00e9","symbolLocation":4},'
    '{"imageIndex":-1,"imageOffset":18446744073709551615},{"imageIndex":1},7]}]}')

# Site icons: the icons in the real favicon database, and small hand-made pictures.
database = sqlite3.connect(f"file:{FIXTURES}/chromium/Favicons?mode=ro&immutable=1", uri=True)
for index, (data,) in enumerate(database.execute("SELECT image_data FROM favicon_bitmaps")):
    put("site_icon", f"favicons-{index}", data)
database.close()

# Favicon databases: "PAGE\0HOST\0" then the file. The real one, and small ones made here: an icon for the
# page, one for its host only, image data that isn't a blob, a row without its bitmap, no tables at all.
def favicons(name, page, host, rows):
    path = os.path.join(CORPUS, "favicons", name + ".db")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        os.remove(path)
    made = sqlite3.connect(path)
    if rows is not None:
        made.executescript(
            "CREATE TABLE icon_mapping(id INTEGER PRIMARY KEY,page_url LONGVARCHAR NOT NULL,icon_id INTEGER,"
            "page_url_type INTEGER DEFAULT 0);"
            "CREATE TABLE favicon_bitmaps(id INTEGER PRIMARY KEY,icon_id INTEGER NOT NULL,last_updated INTEGER DEFAULT 0,"
            "image_data BLOB,width INTEGER DEFAULT 0,height INTEGER DEFAULT 0,last_requested INTEGER DEFAULT 0);"
            "CREATE INDEX icon_mapping_page_url_idx ON icon_mapping(page_url);")
        for icon, (url, data, width) in enumerate(rows):
            made.execute("INSERT INTO icon_mapping(page_url, icon_id) VALUES (?, ?)", (url, icon))
            if data is not None:
                made.execute("INSERT INTO favicon_bitmaps(icon_id, image_data, width) VALUES (?, ?, ?)", (icon, data, width))
    made.commit()
    made.close()
    with open(path, "rb") as file:
        data = file.read()
    os.remove(path)
    put("favicons", name, page.encode() + b"\0" + host.encode() + b"\0" + data)


with open(os.path.join(FIXTURES, "chromium/Favicons"), "rb") as file:
    put("favicons", "real", b"http://127.0.0.1:50245/index.html\0127.0.0.1\0" + file.read())
icon = b"\x89PNG\r\n\x1a\n" + b"\0" * 24
favicons("page", "https://a.example/x", "a.example", [("https://a.example/x", icon, 16), ("https://a.example/x", icon, 32)])
favicons("host-only", "https://www.a.example/y", "a.example", [("https://www.a.example/z", icon, 64)])
favicons("not-a-blob", "https://a.example/", "a.example", [("https://a.example/", "text", 16), ("https://a.example/", 7, 32)])
favicons("no-bitmap", "https://a.example/", "a.example", [("https://a.example/", None, 0)])
favicons("no-tables", "https://a.example/", "a.example", None)


def png(width, height, colour):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\0" + bytes(colour) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
put("site_icon", "red-16.png", png(16, 16, (255, 0, 0, 255)))
put("site_icon", "huge-declared.png", png(1, 1, (0, 0, 0, 0)).replace(struct.pack(">II", 1, 1), struct.pack(">II", 60000, 60000)))
put("site_icon", "one.gif", b"GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
    b"\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")
