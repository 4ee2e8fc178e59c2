"""Reading a Windows installer's tables with msitools, and making more installers from the
same installed tree with cmake/MakeMsi.cmake, for the installer's checks."""
import os
import subprocess
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, "..", ".."))

# Palmora's for good: every version's installer carries it.
UPGRADE_CODE = "{3486E804-D17E-4B84-A0E5-2903C108BB06}"


def table(msi, name):
    """The rows of a table as dictionaries, by column name."""
    text = subprocess.run(["msiinfo", "export", msi, name], check=True, capture_output=True,
                          text=True).stdout
    lines = text.split("\r\n") if "\r\n" in text else text.split("\n")
    # Column names, column types, the table's name and keys, then one row a line.
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def properties(msi):
    return {row["Property"]: row["Value"] for row in table(msi, "Property")}


def summary(msi):
    """The summary information by name, its times in UTC."""
    text = subprocess.run(["msiinfo", "suminfo", msi], check=True, capture_output=True,
                          text=True, env=dict(os.environ, TZ="UTC")).stdout
    return dict(line.split(": ", 1) for line in text.splitlines() if ": " in line)


def package_code(msi):
    """The package's own code, which changes with whatever the package holds."""
    return summary(msi).get("Revision number (UUID)")


def product_code(version):
    """The ProductCode an installer of version must have: named after both codes."""
    return "{" + str(uuid.uuid5(uuid.UUID(UPGRADE_CODE), version)).upper() + "}"


def older_version(version):
    """A lower version than version: its last part that is not 0, one less."""
    parts = [int(p) for p in version.split(".")]
    last = max(i for i, p in enumerate(parts) if p > 0)
    parts[last] -= 1
    return ".".join(map(str, parts))


def make_msi(cmake, stage, version, folder, epoch=None, name=None):
    """Another installer of the installed tree stage, as version, made in folder; dated epoch
    (SOURCE_DATE_EPOCH) when given, else now."""
    output = os.path.join(folder, f"{name or 'palmora-' + version}.msi")
    env = dict(os.environ)
    env.pop("SOURCE_DATE_EPOCH", None)
    if epoch is not None:
        env["SOURCE_DATE_EPOCH"] = str(epoch)
    made = subprocess.run([cmake, f"-DSOURCE_DIR={SOURCE_DIR}", f"-DSTAGE={stage}",
                           f"-DWORK={output}.work", f"-DVERSION={version}",
                           f"-DOUTPUT={output}", "-P",
                           os.path.join(SOURCE_DIR, "cmake", "MakeMsi.cmake")],
                          capture_output=True, text=True, env=env)
    if made.returncode:
        raise RuntimeError(f"MakeMsi.cmake failed for {version}:\n{made.stdout}{made.stderr}")
    return output


def tree(folder):
    """The files under folder, by their path relative to it with / between the parts."""
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            found[os.path.relpath(path, folder).replace(os.sep, "/")] = path
    return found
