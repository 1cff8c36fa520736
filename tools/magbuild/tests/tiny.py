"""The tiny two-page issue that the golden-bytes tests spell out by hand."""

from magbuild import (ActionItem, Area, CatalogueEntry, CataloguePage, CatalogueStyle, Column,
                      ContentPage, Issue, Resource, Segment, TextStyle)


def tiny_issue():
    style = CatalogueStyle(rect=(0, 40, 240, 300), left_inset=6, top_offset=4,
                           separator=(9, 9, 9, 0), colour2=(0, 0, 0, 0), row_height=30,
                           focus_fill=(1, 1, 1, 0), focus_border=(2, 2, 2, 0), word=0,
                           styles=[TextStyle((1, 2, 3, 0), 12, 0) for _ in range(7)])
    catalogue = CataloguePage(0x0A, [CatalogueEntry([0x0B], title="Hi", column_id=5)],
                              style=style, columns=[Column(5, "C")])
    area = Area((10, 20, 110, 70), serial=0, resources=[
        Resource(3, rect=(10, 20, 110, 70), colour=(255, 250, 240, 0)),
        Resource(0, rect=(12, 22, 108, 68), colour=(255, 255, 255, 0),
                 segments=[Segment("Ok", size=14, colour=(170, 0, 0, 0))]),
    ], actions=[ActionItem(0, 1, rect=(10, 20, 110, 70),
                           colours=((1, 1, 1, 0), (2, 2, 2, 0), (3, 3, 3, 0)), level=240)])
    content = ContentPage(0x0B, [area], kind=2, desc="D", background=b"\x01\x02",
                          goods=[(1, 2, 3)], adverts=[9])
    return Issue(0x11223344, [catalogue, content], title="W", issue_text="5", description="",
                 actions=[ActionItem(0, 4, number=7)])


def h(text):
    """Hex with spaces, comments after '#' on each line."""
    return bytes.fromhex(" ".join(line.split("#")[0] for line in text.splitlines()))


HEADER = h("""
4B4A4147            # KJAG
44332211            # issue id
4A000000            # title string at 74
4E000000            # issue string at 78
52000000            # description string at 82
0200                # two pages
00000000            # word at 22
00                  # catalogue page index 0
00                  # show direction
F000 4001           # design 240 x 320
00000000 00000000 00000000 00000000   # reserved
54000000            # issue-level actions at 84
00000000            # header word
""")

INDEX = h("""
6E000000 0A000000 01     # page 1 at 110, id 10, catalogue
27010000 0B000000 02     # page 2 at 295, id 11, first content page
""")

STRINGS = h("""
0100 5700           # "W"
0100 3500           # "5"
0000                # empty description
""")

ACTIONS = h("""
41435400 12000000 0100                 # ACT, 18 bytes, one item
41435449 08000000 0000 0400 07000000   # ACTI kind 4 value 7
""")

CATALOGUE = h("""
434F4E54 B1000000 0A000000 00000000 01   # CONT, L 177, id 10, word, kind 1
43545950 4C000000                        # CTYP, 76
0000 2800 F000 2C01                      # list rectangle 0,40 - 240,300
0600 0400                                # left inset, top offset
09090900 00000000                        # separator, second colour
1E00                                     # row height 30
01010100 02020200 00000000               # focus fill, focus border, word
01020300 0C 00  01020300 0C 00  01020300 0C 00  01020300 0C 00
01020300 0C 00  01020300 0C 00  01020300 0C 00   # seven text styles: colour, 12 pt
434F4C4D 16000000                        # COLM, 22
0100 05000000 0100 79000000              # one column: id 5, one entry, name at 121
54455854 02000000 4300                   # TEXT "C"
43494E58 2E000000                        # CINX, 46
0100 91000000                            # one entry at 145
4954454D 20000000                        # entry, L 32
05000000 01000000 0B000000               # column 5, one page id: 11
1C000000 00000000                        # title at 28, no brief
54455854 04000000 48006900               # TEXT "Hi"
""")

CONTENT = h("""
50414745 FC000000 0B000000 00000000 02   # PAGE, L 252, id 11, word, kind 2
424C4143 06000000 00000000 0102          # BLAC, 6, word, picture
44455343 0A000000 00000000 02000000 4400 # DESC, 10, word, 2 bytes "D"
4152494E AF000000                        # ARIN, 175
0100 0A001400 6E004600 47000000          # one area 10,20 - 110,70 at 71
41524541 99000000 0000 0200              # area, L 153, serial 0, two resources
41000000 63000000                        # resources at 65 and 99
41435400 25000000 0100                   # ACT, 37, one item
41435449 1B000000 0000 0100              # ACTI, 27, slot 0, kind 1
0A001400 6E004600 00                     # rectangle, value
01010100 02020200 03030300 F000          # colours 1-3, level 240
41524553 1A000000 03 00 0000             # resource, L 26, fill
FFFAF000 0A001400 6E004600               # colour, rectangle
46494C4C 02000000 0000                   # FILL, 2, word
41524553 36000000 00 00 0000             # resource, L 54, rich text
FFFFFF00 0C001600 6C004400               # background, rectangle
52544600 1E000000                        # data tag, 30 bytes
52544600 00000000 0100                   # RTF, word, one segment
0000 AA000000 0E 00 00000000             # colour, size 14, second byte, word
04000000 4F006B00                        # "Ok"
474F4453 08000000 0100 0200 03000000     # GODS, one entry
41444744 04000000 09000000               # ADGD, one advert id
""")

GOLDEN = HEADER + INDEX + STRINGS + ACTIONS + CATALOGUE + CONTENT
