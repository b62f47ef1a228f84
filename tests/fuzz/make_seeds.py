#!/usr/bin/env python3
"""Writes the small seed inputs of the fuzz targets into seeds/<target>/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def index_image(keys, version=1, header_size=32, flags=0):
    width = max([len(k) for k in keys] + [1])
    padded = sorted(k.ljust(width, b" ") for k in keys)
    head = b"KXINDEX\0" + struct.pack("<6I", version, header_size, len(keys), width, flags, 0)
    return head + b"".join(padded)


def png(w, h):
    return b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">II", w, h) + b"\x08\x02\0\0\0"


def gif(w, h):
    return (b"GIF89a" + struct.pack("<HH", w, h) + b"\x80\0\0" + b"\0" * 6 +
            b"\x21\xf9\x04\0\0\0\0\0" + b"\x2c" + struct.pack("<4H", 0, 0, w, h) + b"\0\x02\x02\x4c\x01\0\x3b")


def jpeg(w, h):
    return (b"\xff\xd8\xff\xe0" + struct.pack(">H", 16) + b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0" +
            b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, h, w, 1) + b"\x01\x11\0" +
            b"\xff\xda" + struct.pack(">H", 8) + b"\x01\x01\0\0\x3f\0" + b"\xff\xd9")


def bmp(w, h, info=40):
    body = struct.pack("<iiHH", w, h, 1, 24) + b"\0" * (info - 16)
    return b"BM" + struct.pack("<IHHI", 14 + info, 0, 0, 14 + info) + struct.pack("<I", info) + body


def tiff(big, w, h):
    e = ">" if big else "<"
    entries = [(256, 3, 1, struct.pack(e + "HH", w, 0)), (257, 4, 1, struct.pack(e + "I", h))]
    out = (b"MM" if big else b"II") + struct.pack(e + "HI", 42, 8) + struct.pack(e + "H", len(entries))
    for tag, typ, count, value in entries:
        out += struct.pack(e + "HHI", tag, typ, count) + value
    return out + struct.pack(e + "I", 0)


def ico(sizes):
    out = struct.pack("<HHH", 0, 1, len(sizes))
    for w, h in sizes:
        out += struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, 40, 22)
    return out


SEEDS = {
    "index_reader_fuzz": {
        "three-keys.idx": index_image([b"pear", b"apple", b"fig"]),
        "empty.idx": index_image([]),
        "wide-keys.idx": index_image([b"C:\\PICS\\BEACH.BMP", b"C:\\PICS\\A.GIF", b"\xe9t\xe9"]),
        "bad-version.idx": index_image([b"a"], version=2),
        "key-lines.txt": b"pear\napple\r\n\nfig\n",
    },
    "image_header_fuzz": {
        "a.png": png(640, 480),
        "a.gif": gif(320, 200),
        "a.jpg": jpeg(1024, 768),
        "a.bmp": bmp(200, 100),
        "top-down.bmp": bmp(200, -100),
        "core.bmp": b"BM" + struct.pack("<IHHII", 26, 0, 0, 26, 12) + struct.pack("<HHHH", 64, 32, 1, 24),
        "le.tif": tiff(False, 300, 200),
        "be.tif": tiff(True, 300, 200),
        "a.ico": ico([(16, 16), (0, 0), (32, 32)]),
    },
    "text_fuzz": {
        "included.txt": b"\x01\x02.GIF.BMP.",
        "start-spec.txt": b"\x00\x05*.TXTC:\\DATA\\PICS\\*.TXT",
        "bars.txt": b"\x01\x01|||||a||b|",
        "title.txt": b"\x01\x00##Scrolling title  ",
        "label.txt": b"\x00\x03.&c:\\Pics\\a.&b r&d\x80\x9a",
        "initial.txt": b"\x01\x00C:\\PICS\\b.txt|new name|x",
    },
}


def main():
    for target, files in SEEDS.items():
        folder = os.path.join(HERE, "seeds", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
