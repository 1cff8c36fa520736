"""Issues for the page benchmark, built with the magazine-file builder.
Usage: page_files.py <tools folder> <out>.

out/
  turn.tpub      two flow pages, each a picture and two rich-text areas
  hundred.tpub   100 such pages
  picture.png    the pages' picture
  texts.txt      the texts of a page, one segment a line: "<size> <text>"
"""

import os
import sys

TEXTS = [
    (14, "Harbour morning"),
    (12, "The boats come in before the light, and the market opens on the quay while the gulls "
         "still argue over the nets. Everything is sold by seven; by eight the stones are "
         "washed and the cafes put their chairs out."),
    (12, "Later the ferries arrive with day visitors, who walk the sea wall to the lighthouse and "
         "back, buy a paper cone of shrimp and sit on the steps to eat it. The tide turns at noon "
         "and the harbour empties again, one boat after another."),
]


def main(tools, out):
    sys.path.insert(0, tools)
    import magbuild as mb
    from magbuild import art
    os.makedirs(out, exist_ok=True)
    picture = art.render({"scene": "harbour", "size": (200, 120), "seed": 3})
    rect = (0, 0, 224, 100)

    def page(pid):
        areas = [mb.Area(rect, serial=0, resources=[mb.picture(rect, picture)]),
                 mb.Area(rect, serial=1, resources=[mb.rich_text(rect, [
                     mb.Segment(TEXTS[0][1], size=TEXTS[0][0]),
                     mb.Segment(" " + TEXTS[1][1], size=TEXTS[1][0])])]),
                 mb.Area(rect, serial=2, resources=[mb.rich_text(rect, [
                     mb.Segment(TEXTS[2][1], size=TEXTS[2][0])])])]
        return mb.ContentPage(pid, areas)

    for name, count in (("turn.tpub", 2), ("hundred.tpub", 100)):
        doc = mb.Issue(issue_id=9900, pages=[page(990000 + n) for n in range(count)])
        with open(os.path.join(out, name), "wb") as f:
            f.write(mb.build_file(doc))
    with open(os.path.join(out, "picture.png"), "wb") as f:
        f.write(picture)
    with open(os.path.join(out, "texts.txt"), "w", encoding="utf-8") as f:
        for size, text in TEXTS:
            f.write("%d %s\n" % (size, text))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
