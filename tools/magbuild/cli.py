"""Command line of the builder."""

import argparse
import json
import os

from .container import build_file, page_list_for
from .describe import issues_from_title, load_dir, load_title
from .parse import describe


def _write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def build_demo(src, out):
    """Every issue of every title file in `src` into `out`, with a manifest."""
    os.makedirs(out, exist_ok=True)
    manifest = []
    for doc, issues in load_dir(src):
        entry = {"title": doc["title"], "title_id": doc.get("title_id", 0),
                 "kind": doc.get("kind", 1), "issues": []}
        for issue in issues:
            name = issue.file_name(issue.other_edition)
            _write(os.path.join(out, name), build_file(issue))
            entry["issues"].append({"issue_id": issue.issue_id, "issue": issue.issue_text,
                                    "file": name, "pages": len(issue.pages),
                                    "description": issue.description})
        manifest.append(entry)
    built = {i["file"] for t in manifest for i in t["issues"]}
    for name in os.listdir(out):
        if name.endswith(".tpub") and name not in built:
            os.remove(os.path.join(out, name))
    _write(os.path.join(out, "manifest.json"),
           (json.dumps(manifest, indent=2, sort_keys=True, ensure_ascii=False) + "\n").encode("utf-8"))
    return manifest


def _pages(text):
    return [int(p) for p in text.split(",") if p] if text else None


def main(argv):
    parser = argparse.ArgumentParser(prog="magbuild", description="Build magazine files.")
    sub = parser.add_subparsers(dest="command", required=True)
    demo = sub.add_parser("demo", help="build every issue of a folder of title files")
    demo.add_argument("src")
    demo.add_argument("out")
    build = sub.add_parser("build", help="build the issues of one title file")
    build.add_argument("description")
    build.add_argument("out")
    build.add_argument("--layout", choices=("compact", "network"), default="compact")
    build.add_argument("--present", help="page numbers in the file, e.g. 1,2,5")
    build.add_argument("--page-lists", action="store_true", help="also write <issue>.ini")
    dump = sub.add_parser("dump", help="show what a magazine file holds")
    dump.add_argument("file")
    args = parser.parse_args(argv)

    if args.command == "demo":
        build_demo(args.src, args.out)
    elif args.command == "build":
        os.makedirs(args.out, exist_ok=True)
        present = _pages(args.present)
        for issue in issues_from_title(load_title(args.description)):
            _write(os.path.join(args.out, issue.file_name(issue.other_edition)),
                   build_file(issue, args.layout, present=present))
            if args.page_lists:
                _write(os.path.join(args.out, "%d.ini" % issue.issue_id),
                       page_list_for(issue, present=present))
    else:
        with open(args.file, "rb") as f:
            print("\n".join(describe(f.read())))
    return 0
