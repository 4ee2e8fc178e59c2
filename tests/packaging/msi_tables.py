#!/usr/bin/python3
"""The Windows installer's tables, read back with msitools, no Windows and no Wine: what it
installs where, the Start-menu shortcut, the uninstall entry, the codes and rows that make a
newer version replace an older one and refuse the other way round.

usage: msi_tables.py MSI STAGE VERSION CMAKE
  STAGE  the installed tree it was made from (what the zip holds)
"""
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "helpers"))
import msi  # noqa: E402
from palmora_e2e import check, main, need_tools  # noqa: E402

MSI, STAGE, VERSION, CMAKE = sys.argv[1:5]
GUID = re.compile(r"^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$")

# Component attributes, custom action types and upgrade attributes from the Windows
# Installer's documentation.
COMPONENT_64BIT = 0x100
ACTION_TYPE_MASK = 0x3F
ACTION_SET_PROPERTY = 51
ACTION_IN_SCRIPT = 0x400
UPGRADE_ONLY_DETECT = 0x2
UPGRADE_MIN_INCLUSIVE = 0x100
UPGRADE_MAX_INCLUSIVE = 0x200


def long_name(default_dir):
    """A Directory or File name as the table keeps it, SHORT|long or just one."""
    return default_dir.split("|")[-1]


def installed_paths(path):
    """The place of every file the installer installs, from the Directory table up to
    ProgramFiles64Folder, with the file's size."""
    directories = {row["Directory"]: row for row in msi.table(path, "Directory")}
    components = {row["Component"]: row for row in msi.table(path, "Component")}

    def folder(directory):
        parts = []
        while directory in directories and directory != "ProgramFiles64Folder":
            name = long_name(directories[directory]["DefaultDir"])
            if name != ".":
                parts.append(name)
            directory = directories[directory]["Directory_Parent"]
        check(directory == "ProgramFiles64Folder",
              f"a file is installed outside the 64-bit Program Files: {parts}")
        return "/".join(reversed(parts))

    return {f"{folder(components[row['Component_']]['Directory_'])}/{long_name(row['FileName'])}":
            int(row["FileSize"]) for row in msi.table(path, "File")}


def product():
    """Name, maker, version, machine-wide, 64-bit, and the codes."""
    props = msi.properties(MSI)
    for name, value in (("ProductName", "Palmora"), ("Manufacturer", "Orvel Project"),
                        ("ProductVersion", VERSION), ("ALLUSERS", "1"),
                        ("UpgradeCode", msi.UPGRADE_CODE),
                        ("ProductCode", msi.product_code(VERSION))):
        check(props.get(name) == value, f"{name} is {props.get(name)!r}, not {value!r}")
    summary = subprocess.run(["msiinfo", "suminfo", MSI], check=True, capture_output=True,
                             text=True).stdout
    check("Template: x64;1033" in summary.splitlines(), f"not an x64 package:\n{summary}")
    check(GUID.match(msi.package_code(MSI) or ""), f"no package code:\n{summary}")


def files():
    """The installed tree, file for file and byte for byte, under Program Files\\Palmora, each
    file in a 64-bit component of its own that it is the key of."""
    staged = msi.tree(STAGE)
    check({"palmora.exe", "README.md", "licenses/fonts/OFL.txt"} <= staged.keys(),
          f"the installed tree lacks files: {sorted(staged)}")
    expected = {f"Palmora/{name}": os.path.getsize(path) for name, path in staged.items()}
    actual = installed_paths(MSI)
    check(actual == expected, f"the installer's files differ from the installed tree: "
          f"missing {sorted(expected.keys() - actual.keys())}, "
          f"extra {sorted(actual.keys() - expected.keys())}, "
          f"sizes {[(k, actual[k], v) for k, v in expected.items() if actual.get(k, v) != v]}")
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["msiextract", "-C", folder, MSI], check=True, capture_output=True)
        extracted = msi.tree(os.path.join(folder, "Palmora"))
        check(extracted.keys() == staged.keys(), f"extracted {sorted(extracted)}")
        different = [name for name in staged
                     if not filecmp.cmp(staged[name], extracted[name], shallow=False)]
        check(not different, f"packed files differ from the installed ones: {different}")
    file_rows = {row["File"]: row for row in msi.table(MSI, "File")}
    for row in msi.table(MSI, "Component"):
        check(GUID.match(row["ComponentId"]), f"component {row['Component']} has no GUID")
        check(int(row["Attributes"]) & COMPONENT_64BIT, f"component {row['Component']} is 32-bit")
        key = file_rows.get(row["KeyPath"])
        check(key and key["Component_"] == row["Component"],
              f"component {row['Component']}'s key is not its own file")


def shortcut():
    """One Start-menu shortcut, "Palmora", that starts the installed program file: a target
    naming a feature instead would make it an advertised one."""
    rows = msi.table(MSI, "Shortcut")
    check(len(rows) == 1, f"shortcuts: {rows}")
    row = rows[0]
    exe = [f["File"] for f in msi.table(MSI, "File") if long_name(f["FileName"]) == "palmora.exe"]
    check(len(exe) == 1, f"palmora.exe is in the File table {len(exe)} times")
    check(long_name(row["Name"]) == "Palmora", f"shortcut named {row['Name']!r}")
    check(row["Directory_"] == "ProgramMenuFolder", f"shortcut in {row['Directory_']}")
    check(row["Target"] == f"[#{exe[0]}]", f"shortcut target {row['Target']!r}")
    check(row["WkDir"] == "INSTALLDIR", f"shortcut starts in {row['WkDir']!r}")


def uninstall_entry():
    """Its icon is Palmora's, and its install location is the folder chosen."""
    icon = msi.properties(MSI).get("ARPPRODUCTICON")
    check(icon, "no ARPPRODUCTICON")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "icon")
        with open(path, "wb") as f:
            subprocess.run(["msiinfo", "extract", MSI, f"Icon.{icon}"], check=True, stdout=f)
        check(filecmp.cmp(path, os.path.join(msi.SOURCE_DIR, "resources", "icons", "palmora.ico"),
                          shallow=False), "the entry's icon is not resources/icons/palmora.ico")
    actions = [row for row in msi.table(MSI, "CustomAction")
               if row["Source"] == "ARPINSTALLLOCATION"]
    check(len(actions) == 1, f"actions that set ARPINSTALLLOCATION: {actions}")
    action = actions[0]
    kind = int(action["Type"])
    check(kind & ACTION_TYPE_MASK == ACTION_SET_PROPERTY and not kind & ACTION_IN_SCRIPT,
          f"ARPINSTALLLOCATION is set by an action of type {kind}")
    check(action["Target"] == "[INSTALLDIR]", f"ARPINSTALLLOCATION is {action['Target']!r}")
    sequence = {row["Action"]: int(row["Sequence"])
                for row in msi.table(MSI, "InstallExecuteSequence")}
    at = sequence.get(action["Action"])
    check(at is not None and sequence["CostFinalize"] < at < sequence["RegisterProduct"],
          f"{action['Action']} runs at {at}: the folder is known after CostFinalize, and the "
          f"entry written at RegisterProduct ({sequence})")


def upgrades():
    """Older versions are found and removed; a newer one found stops the installation."""
    rows = [row for row in msi.table(MSI, "Upgrade") if row["UpgradeCode"] == msi.UPGRADE_CODE]
    older = [r for r in rows if r["VersionMax"] == VERSION and not r["VersionMin"]]
    newer = [r for r in rows if r["VersionMin"] == VERSION and not r["VersionMax"]]
    check(len(older) == 1 and len(newer) == 1 and len(rows) == 2, f"upgrade rows: {rows}")
    older, newer = older[0], newer[0]
    check(not int(older["Attributes"]) & (UPGRADE_ONLY_DETECT | UPGRADE_MAX_INCLUSIVE),
          f"older versions are not removed, or this version counts as older: {older}")
    check(int(newer["Attributes"]) & UPGRADE_ONLY_DETECT and
          not int(newer["Attributes"]) & UPGRADE_MIN_INCLUSIVE,
          f"newer versions are removed, or this version counts as newer: {newer}")
    conditions = [row["Condition"] for row in msi.table(MSI, "LaunchCondition")]
    check(f"NOT {newer['ActionProperty']}" in conditions,
          f"nothing stops the installation over a newer version: {conditions}")
    secure = msi.properties(MSI).get("SecureCustomProperties", "").split(";")
    for row in (older, newer):
        check(row["ActionProperty"] in secure,
              f"{row['ActionProperty']} does not reach the per-machine installation")
    sequence = {row["Action"]: int(row["Sequence"])
                for row in msi.table(MSI, "InstallExecuteSequence")}
    check(sequence.get("FindRelatedProducts", 10**6) < sequence["LaunchConditions"],
          f"related products are looked for too late: {sequence}")
    check("RemoveExistingProducts" in sequence, f"older versions stay: {sequence}")


def other_builds():
    """A rebuild of this version from the same files at the same time is the same installer,
    byte for byte, dated that time; with another file or at another time it is the same
    product in another package; another version is another product with the same upgrade
    code and the same components."""
    folder = tempfile.mkdtemp(prefix="palmora-msi-")
    try:
        epoch = 1700000000
        rebuilt = msi.make_msi(CMAKE, STAGE, VERSION, folder, epoch)
        again = msi.make_msi(CMAKE, STAGE, VERSION, folder, epoch, name="again")
        check(filecmp.cmp(rebuilt, again, shallow=False),
              "two installers of the same files at the same time differ")
        dated = msi.summary(rebuilt)
        check(dated.get("Created") == dated.get("Last saved") == "Tue Nov 14 22:13:20 2023",
              f"dated {epoch}, the summary says {dated}")
        later = msi.make_msi(CMAKE, STAGE, VERSION, folder, epoch + 1, name="later")
        changed_stage = os.path.join(folder, "changed")
        shutil.copytree(STAGE, changed_stage)
        with open(os.path.join(changed_stage, "README.md"), "a") as f:
            f.write("\n")
        changed = msi.make_msi(CMAKE, changed_stage, VERSION, folder, epoch, name="changed")
        codes = [msi.package_code(p) for p in (rebuilt, later, changed)]
        check(len(set(codes)) == 3, f"packages with other contents share a package code: {codes}")
        older = msi.make_msi(CMAKE, STAGE, msi.older_version(VERSION), folder)
        this, again, other = (msi.properties(p) for p in (MSI, later, older))
        check(again["ProductCode"] == this["ProductCode"],
              f"a rebuild has the ProductCode {again['ProductCode']}, not {this['ProductCode']}")
        check(other["ProductCode"] == msi.product_code(msi.older_version(VERSION)) and
              other["ProductCode"] != this["ProductCode"],
              f"version {msi.older_version(VERSION)} has the ProductCode {other['ProductCode']}")
        check(other["UpgradeCode"] == this["UpgradeCode"], "another version, another UpgradeCode")
        ids = [{r["Component"]: r["ComponentId"] for r in msi.table(p, "Component")}
               for p in (MSI, older)]
        check(ids[0] == ids[1], f"components change from version to version: {ids}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    need_tools("msiinfo", "msiextract", "wixl", "wixl-heat")
    sys.exit(main((product, files, shortcut, uninstall_entry, upgrades, other_builds)))
