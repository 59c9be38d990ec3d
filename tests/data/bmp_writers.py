# Writes BMP files as real writers make them and, beside each NAME.bmp, NAME.rgba: width and
# height (4 bytes each, little-endian), then red, green, blue, alpha per pixel, top row first, as
# Pillow reads the file (or, for forms Pillow does not read, the pixels the file was made from).
import os, struct, subprocess, sys
from PIL import Image

out, convert = sys.argv[1], sys.argv[2]
W, H = 13, 7
def path(name): return os.path.join(out, name)

def colour(x, y):
    return ((x * 19 + y * 7) * 5 % 256, (x * 3 + y * 31) * 7 % 256, (x * 11 + y * 13) * 3 % 256)

src = Image.new('RGB', (W, H))
src.putdata([colour(x, y) for y in range(H) for x in range(W)])
src.save(path('src.png'))
alpha = src.convert('RGBA')
alpha.putdata([(r, g, b, 0 if 2 <= x <= 5 and 2 <= y <= 4 else 255)
               for (r, g, b), (x, y) in zip(src.getdata(), [(x, y) for y in range(H) for x in range(W)])])
alpha.save(path('alpha.png'))

def dump(name, pixels):
    with open(path(name + '.rgba'), 'wb') as f:
        f.write(struct.pack('<II', W, H))
        for p in pixels: f.write(bytes(p))

def pillow(name):
    dump(name, Image.open(path(name + '.bmp')).convert('RGBA').getdata())

names = []
# ImageMagick: BMP3 (40-byte header), BMP2 (12-byte OS/2 header), and its default V5 (124).
magick = [
    ('im3_pal1', ['-colors', '2', '-compress', 'None'], 'BMP3:'),
    ('im3_pal4', ['-colors', '12', '-compress', 'None'], 'BMP3:'),
    ('im3_pal8', ['-type', 'Palette', '-compress', 'None'], 'BMP3:'),
    ('im3_rle8', ['-type', 'Palette', '-compress', 'RLE'], 'BMP3:'),
    ('im3_rgb24', ['-type', 'TrueColor'], 'BMP3:'),
    ('im2_pal8', ['-type', 'Palette'], 'BMP2:'),
    ('im2_rgb24', ['-type', 'TrueColor'], 'BMP2:'),
    ('im5_rgb24', ['-type', 'TrueColor'], ''),
    ('im5_rgb565', ['-define', 'bmp:subtype=RGB565'], ''),
    ('im5_rgb555', ['-define', 'bmp:subtype=RGB555'], ''),
]
for name, options, prefix in magick:
    subprocess.check_call([convert, path('src.png')] + options + [prefix + path(name + '.bmp')])
    pillow(name); names.append(name)
subprocess.check_call([convert, path('alpha.png'), path('im5_argb32.bmp')])
pillow('im5_argb32'); names.append('im5_argb32')
# Pillow reads the colours of 1-bit alpha but not the alpha: that comes from the picture.
subprocess.check_call([convert, path('alpha.png'), '-define', 'bmp:subtype=ARGB1555', path('im5_argb1555.bmp')])
dump('im5_argb1555', [rgb[:3] + a[3:] for rgb, a in
                      zip(Image.open(path('im5_argb1555.bmp')).convert('RGBA').getdata(), alpha.getdata())])
names.append('im5_argb1555')

# Pillow's own writer.
src.convert('P', palette=Image.ADAPTIVE, colors=40).save(path('pil_p.bmp')); names.append('pil_p')
src.convert('L').save(path('pil_l.bmp')); names.append('pil_l')
src.convert('1').save(path('pil_1.bmp')); names.append('pil_1')
src.save(path('pil_rgb.bmp')); names.append('pil_rgb')
for n in ['pil_p', 'pil_l', 'pil_1', 'pil_rgb']: pillow(n)

# Built byte by byte.
def bmp(name, header, table, rows, extra=b''):
    body = table + extra + rows
    size = 14 + len(header)
    data = b'BM' + struct.pack('<IHHI', size + len(body), 0, 0, size + len(table) + len(extra)) + header + body
    open(path(name + '.bmp'), 'wb').write(data)
    names.append(name)

def info(size, bits, compression, height=H, colours=0, imagesize=0, masks=b''):
    h = struct.pack('<IiiHHIIiiII', size, W, height, 1, bits, compression, imagesize, 2835, 2835, colours, 0)
    h += masks
    return h + b'\0' * (size - len(h))

palette = [colour(x, 0) for x in range(16)]
table16 = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
index = [[(x * 5 + y * 3) % 16 for x in range(W)] for y in range(H)]
def rle(four, delta):
    # Per file row (bottom first): an encoded run, a literal run, with `delta` a skip of two
    # pixels (they stay index 0), the rest by runs. Pillow 9.4 misreads deltas and literal runs
    # of an odd count in RLE4, so the files it checks have neither.
    data = b''
    for y in reversed(range(H)):
        row = index[y]
        literal = 5 if delta else 6
        if four:
            lit = row[2:2 + literal] + [0]
            data += bytes([2, row[0] << 4 | row[1], 0, literal])
            packed = bytes(lit[i] << 4 | lit[i + 1] for i in range(0, literal, 2))
            data += packed + b'\0' * (len(packed) % 2)
        else:
            data += bytes([1, row[0], 1, row[1], 0, literal]) + bytes(row[2:2 + literal]) + b'\0' * (literal % 2)
        x = 2 + literal
        if delta:
            data += bytes([0, 2, 2, 0])
            x += 2
        for x in range(x, W): data += bytes([1, row[x]] if not four else [1, row[x] << 4])
        data += bytes([0, 0])
    return data + bytes([0, 1])
shown = [[0 if x in (7, 8) else index[y][x] for x in range(W)] for y in range(H)]
for four in (False, True):
    for delta in (False, True):
        stream = rle(four, delta)
        name = ('rle4' if four else 'rle8') + ('_delta' if delta else '')
        bmp(name, info(40, 4 if four else 8, 2 if four else 1, colours=16, imagesize=len(stream)), table16, stream)
        if delta:
            dump(name, [palette[v] + (255,) for row in shown for v in row])
        else:
            pillow(name)

def rows16(masks, pack, topdown=False):
    data = b''
    order = range(H) if topdown else reversed(range(H))
    for y in order:
        row = b''.join(struct.pack('<H', pack(*colour(x, y))) for x in range(W))
        data += row + b'\0' * ((-len(row)) % 4)
    return data
pack565 = lambda r, g, b: (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
masks565 = struct.pack('<III', 0xF800, 0x07E0, 0x001F)
bmp('bf565', info(40, 16, 3), b'', rows16(masks565, pack565), masks565)
pillow('bf565')
bmp('plain555', info(40, 16, 0), b'', rows16(None, lambda r, g, b: (r >> 3) << 10 | (g >> 3) << 5 | b >> 3))
pillow('plain555')

def rows32(pack, topdown=False, pixels=None):
    data = b''
    order = range(H) if topdown else reversed(range(H))
    for y in order:
        data += b''.join(struct.pack('<I', pack(*pixels[y][x])) for x in range(W))
    return data
rgba = [[colour(x, y) + (0 if 2 <= x <= 5 and 2 <= y <= 4 else 255,) for x in range(W)] for y in range(H)]
# Blue in the high byte, alpha in the low one: nothing like the usual order.
odd = lambda r, g, b, a: b << 24 | g << 16 | r << 8 | a
oddMasks = struct.pack('<IIII', 0xFF00, 0xFF0000, 0xFF000000, 0xFF)
bmp('alphabf_td', info(40, 32, 6, height=-H), b'', rows32(odd, True, rgba), oddMasks)
dump('alphabf_td', [p for row in rgba for p in row])
bmp('v3_56', info(56, 32, 3, masks=oddMasks), b'', rows32(odd, False, rgba))
dump('v3_56', [p for row in rgba for p in row])
bmp('v2_52', info(52, 32, 3, masks=oddMasks[:12]), b'', rows32(odd, False, rgba))
dump('v2_52', [colour(x, y) + (255,) for y in range(H) for x in range(W)])
# 32 bits without masks: the fourth byte is not alpha.
bmp('plain32_td', info(40, 32, 0, height=-H), b'', rows32(lambda r, g, b, a: r << 16 | g << 8 | b | 0x12000000, True, rgba))
pillow('plain32_td')
# An 8-bit picture of a 16-entry table, rows top-down.
bmp('pal8_td', info(40, 8, 0, height=-H, colours=16), table16,
    b''.join(bytes(index[y]) + b'\0' * ((-W) % 4) for y in range(H)))
pillow('pal8_td')
# OS/2 2.x 64-byte header.
bmp('os2_64', info(64, 8, 0, colours=16), table16,
    b''.join(bytes(index[y]) + b'\0' * ((-W) % 4) for y in reversed(range(H))))
pillow('os2_64')
print('\n'.join(names))
