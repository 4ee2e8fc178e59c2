#!/usr/bin/python3
"""Reads the program file's PE headers: the protections Windows applies only when the file asks
for them, and the DLLs it loads at start, which must all come with Windows: the program is one
file with nothing beside it.

  check_exe_hardening.py PROGRAM.exe
"""
import struct
import sys

# The optional header's DllCharacteristics.
FLAGS = {
    "HIGH_ENTROPY_VA": 0x0020,  # ASLR over the whole 64-bit address space
    "DYNAMIC_BASE": 0x0040,  # ASLR: loaded at a random address
    "NX_COMPAT": 0x0100,  # DEP: data is never run as code
}
SCN_MEM_EXECUTE, SCN_MEM_WRITE = 0x20000000, 0x80000000
IMPORT_DIRECTORY, RELOCATION_DIRECTORY, DELAY_IMPORT_DIRECTORY = 1, 5, 13

# What every 64-bit Windows carries in System32, of what a Qt program may load.
SYSTEM_DLLS = {
    "advapi32.dll", "authz.dll", "bcrypt.dll", "cfgmgr32.dll", "comctl32.dll", "comdlg32.dll",
    "crypt32.dll", "d2d1.dll", "d3d11.dll", "d3d9.dll", "dnsapi.dll", "dwmapi.dll", "dwrite.dll",
    "dxgi.dll", "gdi32.dll", "imm32.dll", "iphlpapi.dll", "kernel32.dll", "mpr.dll",
    "msvcrt.dll", "netapi32.dll", "ntdll.dll", "ole32.dll", "oleacc.dll", "oleaut32.dll",
    "opengl32.dll", "powrprof.dll", "rpcrt4.dll", "secur32.dll", "setupapi.dll", "shcore.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll", "usp10.dll", "uxtheme.dll",
    "version.dll", "winmm.dll", "winspool.drv", "ws2_32.dll", "wtsapi32.dll",
}


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def read_headers(data):
    """DllCharacteristics, the data directories as (address, size), and the sections as
    (name, address, size, file offset, characteristics)."""
    if data[:2] != b"MZ":
        fail("not a program file: no MZ header")
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe : pe + 4] != b"PE\0\0":
        fail("no PE signature")
    (section_count,) = struct.unpack_from("<H", data, pe + 6)
    (optional_size,) = struct.unpack_from("<H", data, pe + 20)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        fail("not a 64-bit (PE32+) program")
    (characteristics,) = struct.unpack_from("<H", data, optional + 70)
    (directory_count,) = struct.unpack_from("<I", data, optional + 108)
    directories = [struct.unpack_from("<II", data, optional + 112 + 8 * i)
                   for i in range(directory_count)]
    sections = []
    for i in range(section_count):
        header = optional + optional_size + 40 * i
        name = data[header : header + 8].rstrip(b"\0").decode("ascii", "replace")
        virtual_size, address, raw_size, raw_offset = struct.unpack_from("<IIII", data, header + 8)
        (flags,) = struct.unpack_from("<I", data, header + 36)
        sections.append((name, address, max(virtual_size, raw_size), raw_offset, flags))
    return characteristics, directories, sections


def file_offset(sections, rva):
    for _, address, size, raw_offset, _ in sections:
        if address <= rva < address + size:
            return raw_offset + rva - address
    fail(f"address {rva:#x} lies in no section")


def imported_dlls(data, directories, sections):
    """The DLLs loaded at start and those loaded on first use (delay-load)."""
    dlls = []
    # Import entries are 20 bytes with the name's address at 12; delay-load ones 32 bytes with
    # it at 4. An entry of zeros ends either list.
    for directory, entry_size, name_at in ((IMPORT_DIRECTORY, 20, 12),
                                           (DELAY_IMPORT_DIRECTORY, 32, 4)):
        if directory >= len(directories) or not directories[directory][0]:
            continue
        entry = file_offset(sections, directories[directory][0])
        while any(data[entry : entry + entry_size]):
            (name_rva,) = struct.unpack_from("<I", data, entry + name_at)
            start = file_offset(sections, name_rva)
            dlls.append(data[start : data.index(b"\0", start)].decode("ascii"))
            entry += entry_size
    return dlls


def main():
    with open(sys.argv[1], "rb") as program:
        data = program.read()
    characteristics, directories, sections = read_headers(data)
    failures = []

    for name, bit in FLAGS.items():
        print(f"{name}: {'yes' if characteristics & bit else 'no'}")
        if not characteristics & bit:
            failures.append(f"DllCharacteristics lacks {name}")
    # Without its relocations the loader can't move the program, whatever the flag says.
    relocations = directories[RELOCATION_DIRECTORY][1] if len(directories) > 5 else 0
    print(f"base relocations: {relocations} bytes")
    if not relocations:
        failures.append("no base relocations: the program can't be loaded at a random address")
    for name, _, _, _, flags in sections:
        if flags & SCN_MEM_EXECUTE and flags & SCN_MEM_WRITE:
            failures.append(f"section {name} is both writable and executable")

    dlls = imported_dlls(data, directories, sections)
    print("imports:", ", ".join(dlls))
    if "kernel32.dll" not in (dll.lower() for dll in dlls):
        failures.append("the imports read lack KERNEL32.dll, which every program loads")
    for dll in dlls:
        if dll.lower() not in SYSTEM_DLLS and not dll.lower().startswith("api-ms-win-"):
            failures.append(f"imports {dll}, which Windows does not carry")

    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        sys.exit(1)
    print("ok: ASLR with high entropy, DEP, no writable code, only Windows' own DLLs")


if __name__ == "__main__":
    main()
