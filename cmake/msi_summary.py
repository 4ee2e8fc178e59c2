"""Dates an installer made by wixl and names its package after its own bytes, so that the same
files make the same installer: wixl writes the time it ran and a random package code into the
summary information. Through libmsi, the format's own library, as Windows Installer allows.

usage: msi_summary.py MSI EPOCH PRODUCT_CODE
  EPOCH         the time of the sources, in seconds since 1970, for "Created" and "Last saved"
  PRODUCT_CODE  the namespace of the package code: one product's packages never share one
"""
import hashlib
import sys
import uuid

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# FILETIME counts 100 ns from 1601; the Unix epoch is this many of them later.
FILETIME_1970 = 116444736000000000
PLACEHOLDER = "{00000000-0000-0000-0000-000000000000}"


def write_summary(path, filetime, package_code):
    database = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
    summary = Libmsi.SummaryInfo.new(database, 3)
    summary.set_filetime(Libmsi.Property.CREATED_TM, filetime)
    summary.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
    summary.set_string(Libmsi.Property.UUID, package_code)
    summary.persist()
    database.commit()


def main():
    path, epoch, product_code = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    filetime = FILETIME_1970 + epoch * 10**7
    # Any change to what the package holds changes its code: Windows Installer caches
    # packages by it, and two different packages with one code would be taken for each other.
    write_summary(path, filetime, PLACEHOLDER)
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    namespace = uuid.UUID(product_code.strip("{}"))
    code = "{" + str(uuid.uuid5(namespace, digest)).upper() + "}"
    write_summary(path, filetime, code)


if __name__ == "__main__":
    main()
