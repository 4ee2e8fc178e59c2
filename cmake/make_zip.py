"""Packs an installed tree into a zip that the same tree always makes byte for byte: the entries
sorted by name, each dated SOURCE_DATE_EPOCH (else now), with no owner and no extra fields, and
of the file modes only whether a file is a program.

usage: make_zip.py TREE TOP OUTPUT
  TOP  the folder the zip unpacks into
"""
import os
import sys
import time
import zipfile

# A zip's dates start in 1980.
ZIP_EPOCH = 315532800
DIRECTORY = 0x10


def entries(tree, top):
    """(name in the zip, path or None for a folder), sorted by name."""
    found = [(top + "/", None)]
    for root, folders, files in os.walk(tree):
        inside = os.path.relpath(root, tree).replace(os.sep, "/")
        prefix = top + "/" if inside == "." else f"{top}/{inside}/"
        found += [(prefix + name + "/", None) for name in folders]
        found += [(prefix + name, os.path.join(root, name)) for name in files]
    return sorted(found)


def main():
    tree, top, output = sys.argv[1:4]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    # The format's times are local times without a zone: the one in UTC stands for them, so
    # that the builder's zone is not in the file.
    stamp = time.gmtime(max(epoch, ZIP_EPOCH))[:6]
    partial = output + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name, path in entries(tree, top):
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 3  # Unix: the mode below is read
            if path is None:
                info.external_attr = (0o40755 << 16) | DIRECTORY
                archive.writestr(info, b"")
                continue
            program = os.stat(path).st_mode & 0o111
            info.external_attr = (0o100755 if program else 0o100644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    main()
