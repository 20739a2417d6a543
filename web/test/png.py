"""Reads the pixels of an 8-bit, non-interlaced PNG (grey, RGB or RGBA, with or
without alpha) with nothing but zlib: enough to compare two shots pixel by pixel."""
import struct
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def pixels(data):
    """(width, height, channels, rows): rows a list of bytearrays, one a row."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    at, chunks = 8, []
    width = height = channels = None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or interlace or colour not in CHANNELS:
                raise ValueError('only 8-bit, non-interlaced grey, RGB and RGBA PNGs are read')
            channels = CHANNELS[colour]
        elif kind == b'IDAT':
            chunks.append(body)
        elif kind == b'IEND':
            break
    raw = zlib.decompress(b''.join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            row[x] = (row[x] + (0, left, up, (left + up) // 2, _paeth(left, up, corner))[kind]) & 0xff
        rows.append(row)
        previous = row
    return width, height, channels, rows
