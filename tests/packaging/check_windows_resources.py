#!/usr/bin/python3
"""Reads a compiled .res file and checks the program file's resources.

  check_windows_resources.py FILE.res VERSION PROMPTS_DIR
"""
import os
import struct
import sys
import xml.etree.ElementTree as ET

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def read_id(data, pos):
    """A resource type or name: 0xFFFF and a number, or a NUL-terminated UTF-16 string."""
    (first,) = struct.unpack_from("<H", data, pos)
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, pos + 2)[0], pos + 4
    end = pos
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[pos:end].decode("utf-16-le"), end + 2


def read_resources(data):
    """Every resource's body by (type, name), and its language by the same key."""
    resources, languages = {}, {}
    pos = 0
    while pos + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, pos)
        kind, after = read_id(data, pos + 8)
        name, after = read_id(data, after)
        after = (after + 3) & ~3
        # DataVersion, MemoryFlags, LanguageId follow the names, aligned to 32 bits.
        (language,) = struct.unpack_from("<H", data, after + 6)
        body = data[pos + header : pos + header + size]
        if size:
            resources[(kind, name)] = body
            languages[(kind, name)] = language
        pos += (header + size + 3) & ~3
    return resources, languages


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def check_icons(resources, name):
    group = resources.get((RT_GROUP_ICON, name))
    if group is None:
        fail(f"no icon group {name}")
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    if kind != 1 or count == 0:
        fail(f"{name} holds no icons")
    sizes = set()
    for index in range(count):
        width, height, _, _, _, _, size, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * index
        )
        image = resources.get((RT_ICON, icon_id))
        if image is None or len(image) != size:
            fail(f"{name} entry {index} points at no icon of {size} bytes")
        sizes.add(width or 256)
    # The shell picks 16 and 32 for lists and the taskbar, 48 for icons, 256 for large views.
    missing = {16, 32, 48, 256} - sizes
    if missing:
        fail(f"{name} lacks the sizes {sorted(missing)}")


def check_version(resources, version):
    info = resources.get((RT_VERSION, 1))
    if info is None:
        fail("no version information")
    text = info.decode("utf-16-le", "replace")
    # The fixed part: signature, then file and product version as 16-bit halves.
    signature = info.find(struct.pack("<I", 0xFEEF04BD))
    if signature < 0:
        fail("version information without its fixed part")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", info, signature + 8)
    numbers = [int(part) for part in version.split(".")] + [0]
    wanted = ((numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3])
    if (file_ms, file_ls) != wanted or (product_ms, product_ls) != wanted:
        fail(f"binary version is not {version}")
    for key, value in [
        ("ProductName", "Palmora"),
        ("FileVersion", version),
        ("ProductVersion", version),
        ("OriginalFilename", "palmora.exe"),
    ]:
        # Each string is its key, NUL, padding to 32 bits, the value and NUL.
        start = text.find(f"{key}\0")
        found = text[start + len(key) :].lstrip("\0").split("\0")[0] if start >= 0 else None
        if found != value:
            fail(f"version string {key} is {found!r}, not {value!r}")


def check_manifest(resources):
    manifest = resources.get((RT_MANIFEST, 1))
    if manifest is None:
        fail("no application manifest (resource 1 of type 24)")
    try:
        root = ET.fromstring(manifest)
    except ET.ParseError as error:
        fail(f"the manifest is not well-formed XML: {error}")
    v1 = "{urn:schemas-microsoft-com:asm.v1}"
    v3 = "{urn:schemas-microsoft-com:asm.v3}"
    ws2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
    ws2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

    controls = [
        identity
        for identity in root.iter(f"{v1}assemblyIdentity")
        if identity.get("name") == "Microsoft.Windows.Common-Controls"
    ]
    if not controls or not controls[0].get("version", "").startswith("6."):
        fail("the manifest does not ask for common controls 6")

    levels = [level.get("level") for level in root.iter(f"{v3}requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        fail(f"execution level is {levels}, not asInvoker")

    awareness = [element.text for element in root.iter(f"{ws2016}dpiAwareness")]
    if not awareness or not awareness[0].split(",")[0].strip().startswith("PerMonitor"):
        fail("no per-monitor dpiAwareness")
    aware = [element.text for element in root.iter(f"{ws2005}dpiAware")]
    if aware != ["true/pm"]:
        fail("no per-monitor dpiAware for older systems")


def check_prompts(resources, languages, folder):
    """The nine clips as WAVE resources by the names the program plays, in Japanese (1041)."""
    for number in range(9):
        key = ("WAVE", f"MESSAGESOUND{number}")
        with open(os.path.join(folder, f"MESSAGESOUND{number}.wav"), "rb") as file:
            clip = file.read()
        if resources.get(key) != clip:
            fail(f"no WAVE resource {key[1]} holding its clip")
        if languages[key] != 1041:
            fail(f"{key[1]} has language {languages[key]}, not 1041")


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as file:
        resources, languages = read_resources(file.read())
    # The program file's own icon, and the one Qt's window class gives every window at once.
    for name in ("MAINICON", "IDI_ICON1"):
        check_icons(resources, name)
    check_version(resources, argv[2])
    check_manifest(resources)
    check_prompts(resources, languages, argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
