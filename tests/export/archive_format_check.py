#!/usr/bin/env python3
"""Reads the sample exports with Python's zipfile and the raw headers, independently of the
C++ writer and of libzip: member order, methods, flags, the Unicode Path field (0x7075) in both
headers, host system, attributes, DOS times, DEFLATE level 6, contents.

    archive_format_check.py WRITE_SAMPLE_EXPORTS_BINARY
"""
import datetime
import json
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib
from pathlib import Path

UTF8_FLAG = 1 << 11
DATA_DESCRIPTOR_FLAG = 1 << 3

MARKDOWN_MEMBERS = [
    "journal-markdown/",
    "journal-markdown/2025-03-14-balade-au-port.md",
    "journal-markdown/2025-03-14-sans-titre.md",
    "journal-markdown/2025-03-14-sans-titre-2.md",
    "journal-markdown/2025-03-15-été-à-paris-.md",
]
COMPLETE_MEMBERS = [
    "journal-complet/",
    "journal-complet/entrées/",
    "journal-complet/photos/",
    "journal-complet/données.json",
    "journal-complet/photos/2025-03-14-balade-au-port-3f2a9c1e.webp",
    "journal-complet/photos/2025-03-14-balade-au-port-7b0d4e55.webp",
    "journal-complet/entrées/2025-03-14-balade-au-port.md",
    "journal-complet/entrées/2025-03-14-sans-titre.md",
    "journal-complet/entrées/2025-03-14-sans-titre-2.md",
    "journal-complet/entrées/2025-03-15-été-à-paris-.md",
]
WORKED_EXAMPLE = (
    '---\ndate: "vendredi 14 mars 2025 à 09:05"\ntitle: "Balade au port"\ndossier: "Voyages"\n'
    'tags: ["mer", "été"]\nhumeur: "calm"\nmétéo: "12°C, Ciel dégagé"\nlieu: "Brest, FR"\n'
    'coordonnées: "48.390394, -4.486076"\n---\n\n# Balade au port\n\nVent frais.\n'
)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def unicode_path_fields(extra):
    """The 0x7075 fields of an extra block, as (version, name_crc, name_bytes)."""
    fields, i = [], 0
    while i + 4 <= len(extra):
        header_id, size = struct.unpack_from("<HH", extra, i)
        if header_id == 0x7075:
            version, name_crc = struct.unpack_from("<BI", extra, i + 4)
            fields.append((version, name_crc, extra[i + 9 : i + 4 + size]))
        i += 4 + size
    return fields


def local_header(raw, info):
    (signature, _version, flags, method, time, date, crc, compressed, size, name_length,
     extra_length) = struct.unpack_from("<IHHHHHIIIHH", raw, info.header_offset)
    start = info.header_offset + 30
    name = raw[start : start + name_length]
    extra = raw[start + name_length : start + name_length + extra_length]
    data = raw[start + name_length + extra_length : start + name_length + extra_length + compressed]
    return dict(signature=signature, flags=flags, method=method, time=time, date=date, crc=crc,
                compressed=compressed, size=size, name=name, extra=extra, data=data)


def deflate_level6(data):
    compressor = zlib.compressobj(6, zlib.DEFLATED, -15)
    return compressor.compress(data) + compressor.flush()


def check_member(raw, info, archive, earliest, latest):
    where = info.filename
    name_bytes = info.filename.encode("utf-8")
    non_ascii = any(b >= 0x80 for b in name_bytes)
    local = local_header(raw, info)
    is_folder = info.filename.endswith("/")

    check(info.create_system == 0, f"{where}: host system {info.create_system}, not MS-DOS")
    check(info.create_version == 20 and info.extract_version == 20, f"{where}: versions")
    check(info.comment == b"", f"{where}: has a comment")
    check(local["signature"] == 0x04034B50, f"{where}: no local header at its offset")
    check(local["name"] == name_bytes, f"{where}: local name differs")
    for flags, header in ((info.flag_bits, "central"), (local["flags"], "local")):
        check(not flags & DATA_DESCRIPTOR_FLAG, f"{where}: data descriptor flag in the {header} header")
        check(bool(flags & UTF8_FLAG) == non_ascii, f"{where}: UTF-8 flag {bool(flags & UTF8_FLAG)} in the {header} header")
    for extra, header in ((info.extra, "central"), (local["extra"], "local")):
        fields = unicode_path_fields(extra)
        if non_ascii:
            check(fields == [(1, zlib.crc32(name_bytes), name_bytes)], f"{where}: Unicode Path field in the {header} header: {fields}")
        else:
            check(extra == b"", f"{where}: extra field on an ASCII name in the {header} header")
    check((local["crc"], local["compressed"], local["size"]) == (info.CRC, info.compress_size, info.file_size),
          f"{where}: CRC and sizes of the local header differ from the central directory")
    check((local["time"], local["date"]) != (0, 0), f"{where}: no DOS time")
    stamp = datetime.datetime(*info.date_time)
    check(earliest <= stamp <= latest, f"{where}: DOS time {stamp} outside {earliest}..{latest} (UTC)")
    if is_folder:
        check(info.compress_type == zipfile.ZIP_STORED and info.file_size == 0 and info.compress_size == 0,
              f"{where}: a folder must be stored without data")
        check(info.external_attr == 0x10, f"{where}: folder attributes {info.external_attr:#x}")
    else:
        check(info.compress_type == zipfile.ZIP_DEFLATED, f"{where}: method {info.compress_type}")
        check(info.external_attr == 0, f"{where}: file attributes {info.external_attr:#x}")
        content = archive.read(info)
        check(local["data"] == deflate_level6(content), f"{where}: not DEFLATE level 6")


def check_archive(path, expected_members, earliest, latest):
    raw = path.read_bytes()
    with zipfile.ZipFile(path) as archive:
        check(archive.testzip() is None, f"{path.name}: a member fails its CRC")
        check(archive.comment == b"", f"{path.name}: archive comment")
        names = archive.namelist()
        check(names == expected_members, f"{path.name}: members {names}")
        for info in archive.infolist():
            check_member(raw, info, archive, earliest, latest)
        return {name: archive.read(name) for name in names if not name.endswith("/")}


def check_contents(markdown, complete):
    check(markdown["journal-markdown/2025-03-14-balade-au-port.md"].decode() == WORKED_EXAMPLE,
          "the Markdown archive's worked example differs")
    check(all(b"![Photo]" not in text for text in markdown.values()), "photo links in the Markdown archive")
    check(markdown["journal-markdown/2025-03-14-sans-titre.md"].decode().endswith("Sans titre b\n"),
          "the first untitled entry keeps the plain name")
    check(markdown["journal-markdown/2025-03-14-sans-titre-2.md"].decode().endswith("Sans titre c\n"),
          "the second untitled entry gets -2")

    linked = complete["journal-complet/entrées/2025-03-14-balade-au-port.md"].decode()
    check(linked == WORKED_EXAMPLE + "\n---\n\n"
          "![Photo](photos/2025-03-14-balade-au-port-3f2a9c1e.webp)\n"
          "![Photo](photos/2025-03-14-balade-au-port-7b0d4e55.webp)\n",
          f"photo links of the complete archive: {linked!r}")
    for photo_id in ("3f2a9c1e-0000-4000-8000-000000000001", "7b0d4e55-0000-4000-8000-000000000002"):
        picture = complete[f"journal-complet/photos/2025-03-14-balade-au-port-{photo_id[:8]}.webp"]
        check(picture.startswith(b"RIFF" + photo_id.encode() + b"WEBP"), f"photo {photo_id}: not its stored bytes")

    document_bytes = complete["journal-complet/données.json"]
    check(not document_bytes.startswith(b"\xef\xbb\xbf") and not document_bytes.endswith(b"\n"),
          "données.json: byte-order mark or final line break")
    document = json.loads(document_bytes)
    # The complete archive's document also lists its photos' records (without their pictures),
    # so that an import keeps each photo's name and date.
    check(list(document) == ["exportDate", "version", "entries", "folders", "tags", "photos"],
          f"données.json members {list(document)}")
    check(sorted(photo["id"] for photo in document["photos"]) ==
          ["3f2a9c1e-0000-4000-8000-000000000001", "7b0d4e55-0000-4000-8000-000000000002"],
          f"données.json photos {[photo.get('id') for photo in document['photos']]}")
    check(document["exportDate"] == "2025-03-14T23:30:00.000Z", f"exportDate {document['exportDate']}")
    check(document["version"] == "1.0", "version")
    check([entry["id"][0] for entry in document["entries"]] == ["a", "b", "c", "d"], "entries by ascending id")
    check(b"blob" not in document_bytes and b"thumbnail" not in document_bytes, "picture data in données.json")


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as temp:
        downloads, data = Path(temp) / "Téléchargements", Path(temp) / "data"
        # DOS times hold the UTC clock fields, seconds halved.
        earliest = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None, microsecond=0)
        earliest -= datetime.timedelta(seconds=earliest.second % 2)
        names = subprocess.run([tool, str(downloads), str(data)], check=True, capture_output=True, text=True).stdout.split()
        latest = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
        # Named by the local day of the start (00:30 on 15 March in Paris), not the UTC day.
        check(names == ["journal-markdown-2025-03-15.zip", "journal-complet-2025-03-15.zip"], f"file names {names}")
        check(sorted(p.name for p in downloads.iterdir()) == sorted(names), "other files left in the download folder")
        markdown = check_archive(downloads / names[0], MARKDOWN_MEMBERS, earliest, latest)
        complete = check_archive(downloads / names[1], COMPLETE_MEMBERS, earliest, latest)
        check_contents(markdown, complete)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
