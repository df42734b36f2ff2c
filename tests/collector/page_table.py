"""Prints what headless Chromium shows of a ranking page: its heading, then one line per table
row with the cells separated by tabs. Usage: page_table.py PAGE SCRATCH_DIR"""
import html.parser
import subprocess
import sys


class Table(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.heading, self.rows, self.inside, self.text = "", [], None, ""

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        if tag in ("td", "h1"):
            self.inside, self.text = tag, ""

    def handle_endtag(self, tag):
        if tag == self.inside == "td":
            self.rows[-1].append(self.text)
        elif tag == self.inside == "h1":
            self.heading = self.text
        if tag == self.inside:
            self.inside = None

    def handle_data(self, data):
        if self.inside:
            self.text += data


page, scratch = sys.argv[1], sys.argv[2]
dom = subprocess.run(
    ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
     f"--user-data-dir={scratch}/chromium", "--dump-dom", f"file://{page}"],
    check=True, capture_output=True, text=True).stdout
table = Table()
table.feed(dom)
print(table.heading)
for row in table.rows:
    if row:
        print("\t".join(row))
