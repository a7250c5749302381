"""Pixel buffers: reading the PNGs that rsvg-convert writes, writing BMP and PNG files.

A Raster holds straight (not premultiplied) RGBA bytes, top row first. Only the standard
library is used, so the files written depend on nothing but the pixels.
"""

import struct
import zlib


class Raster:
    def __init__(self, width, height, rgba=None):
        self.width = width
        self.height = height
        self.rgba = bytearray(rgba) if rgba is not None else bytearray(width * height * 4)

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.rgba[i:i + 4])

    def alpha(self, x, y):
        return self.rgba[(y * self.width + x) * 4 + 3]

    def on_background(self, rgb):
        """The picture laid over an opaque colour: what a window shows once it is drawn."""
        out = Raster(self.width, self.height)
        br, bg, bb = rgb
        src, dst = self.rgba, out.rgba
        for i in range(0, len(src), 4):
            a = src[i + 3]
            dst[i] = (src[i] * a + br * (255 - a) + 127) // 255
            dst[i + 1] = (src[i + 1] * a + bg * (255 - a) + 127) // 255
            dst[i + 2] = (src[i + 2] * a + bb * (255 - a) + 127) // 255
            dst[i + 3] = 255
        return out

    def paste(self, other, x0, y0, region=None):
        """Copies the opaque pixels of `other` to (x0, y0); with a region (a set of (x, y) of
        `other`), only those pixels, as a window region clips a skinned button."""
        for y in range(other.height):
            ty = y0 + y
            if not 0 <= ty < self.height:
                continue
            for x in range(other.width):
                tx = x0 + x
                if not 0 <= tx < self.width:
                    continue
                if region is not None and (x, y) not in region:
                    continue
                s = (y * other.width + x) * 4
                d = (ty * self.width + tx) * 4
                a = other.rgba[s + 3]
                for c in range(3):
                    self.rgba[d + c] = (other.rgba[s + c] * a + self.rgba[d + c] * (255 - a) + 127) // 255
                self.rgba[d + 3] = max(self.rgba[d + 3], a)

    def scaled(self, factor):
        """Nearest-neighbour enlargement, to look at single pixels."""
        out = Raster(self.width * factor, self.height * factor)
        for y in range(out.height):
            sy = y // factor
            for x in range(out.width):
                s = (sy * self.width + x // factor) * 4
                d = (y * out.width + x) * 4
                out.rgba[d:d + 4] = self.rgba[s:s + 4]
        return out


def fill(width, height, rgb):
    r = Raster(width, height)
    r.rgba[:] = bytes((rgb[0], rgb[1], rgb[2], 255)) * (width * height)
    return r


def _unfilter(data, width, height, bpp):
    stride = width * bpp
    out = bytearray(stride * height)
    prev = bytearray(stride)
    pos = 0
    for y in range(height):
        kind = data[pos]
        line = bytearray(data[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = prev[i]
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                upleft = prev[i - bpp] if i >= bpp else 0
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else upleft)
                line[i] = (line[i] + pred) & 255
            elif kind != 0:
                raise ValueError("unknown PNG filter %d" % kind)
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return out


def read_png(path):
    """Reads an 8-bit RGB or RGBA PNG without interlacing (what rsvg-convert writes)."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG file" % path)
    pos, idat = 8, bytearray()
    width = height = colour = None
    while pos < len(blob):
        (length,) = struct.unpack(">I", blob[pos:pos + 4])
        kind = blob[pos + 4:pos + 8]
        body = blob[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: unsupported PNG layout" % path)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    bpp = 4 if colour == 6 else 3
    pixels = _unfilter(zlib.decompress(bytes(idat)), width, height, bpp)
    if bpp == 4:
        return Raster(width, height, pixels)
    out = Raster(width, height)
    out.rgba[0::4] = pixels[0::3]
    out.rgba[1::4] = pixels[1::3]
    out.rgba[2::4] = pixels[2::3]
    out.rgba[3::4] = b"\xff" * (width * height)
    return out


def write_png(path, raster):
    rows = bytearray()
    stride = raster.width * 4
    for y in range(raster.height):
        rows.append(0)
        rows += raster.rgba[y * stride:(y + 1) * stride]

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", raster.width, raster.height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def bmp_bytes(raster):
    """A 24-bit bottom-up BMP file with a 40-byte info header and no colour table: the form
    that LoadBitmap and LoadImage read on every version of Windows. Alpha is dropped, so the
    raster must already be opaque."""
    stride = (raster.width * 3 + 3) & ~3
    pad = bytes(stride - raster.width * 3)
    body = bytearray()
    for y in range(raster.height - 1, -1, -1):
        row = raster.rgba[y * raster.width * 4:(y + 1) * raster.width * 4]
        line = bytearray(raster.width * 3)
        line[0::3] = row[2::4]
        line[1::3] = row[1::4]
        line[2::3] = row[0::4]
        body += line + pad
    info = struct.pack("<IiiHHIIiiII", 40, raster.width, raster.height, 1, 24, 0, len(body),
                       0, 0, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    return head + info + body


def write_bmp(path, raster):
    with open(path, "wb") as f:
        f.write(bmp_bytes(raster))


def read_bmp(path):
    """Reads back a BMP written by write_bmp."""
    with open(path, "rb") as f:
        blob = f.read()
    magic, _, _, _, offset = struct.unpack("<2sIHHI", blob[:14])
    size, width, height, _, bits = struct.unpack("<IiiHH", blob[14:30])
    if magic != b"BM" or size != 40 or bits != 24 or height <= 0:
        raise ValueError("%s is not a 24-bit bottom-up BMP" % path)
    stride = (width * 3 + 3) & ~3
    out = Raster(width, height)
    for y in range(height):
        row = blob[offset + (height - 1 - y) * stride:][:width * 3]
        d = y * width * 4
        out.rgba[d + 0:d + width * 4:4] = row[2::3]
        out.rgba[d + 1:d + width * 4:4] = row[1::3]
        out.rgba[d + 2:d + width * 4:4] = row[0::3]
        out.rgba[d + 3:d + width * 4:4] = b"\xff" * width
    return out
