#!/usr/bin/env python3
"""Draws the sample league's title picture, data/sample/title.scn.

The file is a PC memory image of the 320x200 four-colour CGA screen: a 7-byte header (signature
byte 0xFD, then segment 0xB800, offset 0 and length 16384, each a 16-bit little-endian word)
followed by the screen buffer. The buffer holds even pixel rows from offset 0 and odd rows from
offset 8192, 80 bytes a row, four pixels a byte with the leftmost pixel in the two high bits.
Colours: 0 black, 1 cyan, 2 magenta, 3 white.

The picture is drawn on a grid of 80x50 blocks of 4x4 pixels, the resolution at which Tabulon
shows it in a terminal (two blocks a text cell, one above the other). The framed name box that
Tabulon prints over the picture covers text rows 18-23 and columns 35-57, blocks 34-56 of rows
34-47, which the drawing leaves empty.

Run from the repository root: python3 data/make_title.py
"""
import pathlib

WIDTH, HEIGHT = 80, 50  # blocks
BLACK, CYAN, MAGENTA, WHITE = 0, 1, 2, 3

FONT_5X7 = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
}

FONT_3X5 = {
    "F": ["###", "#..", "##.", "#..", "#.."],
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "N": ["#.#", "###", "###", "###", "#.#"],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "S": [".##", "#..", ".#.", "..#", "##."],
    "Y": ["#.#", "#.#", ".#.", ".#.", ".#."],
    "O": [".#.", "#.#", "#.#", "#.#", ".#."],
    "B": ["##.", "#.#", "##.", "#.#", "##."],
    "L": ["#..", "#..", "#..", "#..", "###"],
    " ": ["...", "...", "...", "...", "..."],
}


def blank_canvas():
    return [[BLACK] * WIDTH for _ in range(HEIGHT)]


def plot(canvas, x, y, colour):
    if 0 <= x < WIDTH and 0 <= y < HEIGHT:
        canvas[y][x] = colour


def text(canvas, x, y, word, font, colour, scale_x=1, scale_y=1, gap=1, shadow=None):
    """Writes `word` with its top-left corner at (x, y); returns the x after it."""
    for letter in word:
        rows = font[letter]
        for row, bits in enumerate(rows):
            for col, bit in enumerate(bits):
                if bit != "#":
                    continue
                for dy in range(scale_y):
                    for dx in range(scale_x):
                        px, py = x + col * scale_x + dx, y + row * scale_y + dy
                        if shadow is not None:
                            plot(canvas, px + 1, py + 1, shadow)
                        plot(canvas, px, py, colour)
        x += len(rows[0]) * scale_x + gap
    return x


def title(canvas):
    word = "TABULON"
    width = len(word) * (5 * 2 + 1) - 1
    left = (WIDTH - width) // 2
    # The shadow first, so no letter's shadow falls over the letter beside it.
    text(canvas, left + 1, 4, word, FONT_5X7, CYAN, scale_x=2, scale_y=2)
    text(canvas, left, 3, word, FONT_5X7, WHITE, scale_x=2, scale_y=2)
    subtitle = "FANTASY FOOTBALL STATS"
    width = len(subtitle) * 4 - 1
    text(canvas, (WIDTH - width) // 2, 20, subtitle, FONT_3X5, MAGENTA)


def field(canvas):
    # Yard lines across the lower half, broken where the football and the name box lie.
    for y in (27, 49):
        for x in range(WIDTH):
            plot(canvas, x, y, CYAN)
    for x in range(4, WIDTH, 10):
        for y in range(28, 49):
            if y % 2 == 0:
                plot(canvas, x, y, CYAN)


def football(canvas, cx, cy, rx, ry):
    for y in range(cy - ry, cy + ry + 1):
        for x in range(cx - rx, cx + rx + 1):
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                plot(canvas, x, y, MAGENTA)
    # White bands near the ends and the laces on top.
    for band in (cx - rx + 4, cx + rx - 4):
        for y in range(cy - ry, cy + ry + 1):
            if ((band - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                plot(canvas, band, y, WHITE)
    for x in range(cx - 5, cx + 6):
        plot(canvas, x, cy - 2, WHITE)
    for x in range(cx - 4, cx + 5, 2):
        plot(canvas, x, cy - 3, WHITE)
        plot(canvas, x, cy - 1, WHITE)


def goal_post(canvas, cx):
    for y in range(36, 49):
        plot(canvas, cx, y, WHITE)
        plot(canvas, cx + 1, y, WHITE)
    for x in range(cx - 7, cx + 9):
        plot(canvas, x, 36, WHITE)
    for y in range(26, 36):
        plot(canvas, cx - 7, y, WHITE)
        plot(canvas, cx + 8, y, WHITE)


def screen_buffer(canvas):
    buffer = bytearray(16384)
    for py in range(200):
        base = (py % 2) * 8192 + (py // 2) * 80
        for byte in range(80):
            value = 0
            for pixel in range(4):
                px = byte * 4 + pixel
                value = (value << 2) | canvas[py // 4][px // 4]
            buffer[base + byte] = value
    return bytes(buffer)


def main():
    canvas = blank_canvas()
    field(canvas)
    title(canvas)
    football(canvas, 17, 38, 13, 7)
    goal_post(canvas, 67)
    # The name box is printed over blocks 34-56 of rows 34-47; keep that area plain.
    for y in range(34, 48):
        for x in range(34, 57):
            canvas[y][x] = BLACK
    buffer = screen_buffer(canvas)
    header = bytes([0xFD]) + (0xB800).to_bytes(2, "little") + (0).to_bytes(2, "little")
    header += len(buffer).to_bytes(2, "little")
    out = pathlib.Path(__file__).resolve().parent / "sample" / "title.scn"
    out.parent.mkdir(exist_ok=True)
    out.write_bytes(header + buffer)
    print(f"wrote {out} ({len(header) + len(buffer)} bytes)")


if __name__ == "__main__":
    main()
