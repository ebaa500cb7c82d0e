"""Prints an .xlsx workbook as JSON, as a spreadsheet program reads it (openpyxl, not Quendal's code).

{"sheets": [{"name": ..., "rows": [[{"v": value, "fill": "RRGGBB" or null}, ...], ...]}]}
"""
import json
import sys

import openpyxl


def cell(c):
    fill = None
    if c.fill is not None and c.fill.fill_type == "solid":
        fill = str(c.fill.fgColor.rgb)[-6:]
    return {"v": c.value, "fill": fill}


book = openpyxl.load_workbook(sys.argv[1])
sheets = [{"name": s.title, "rows": [[cell(c) for c in row] for row in s.iter_rows()]} for s in book.worksheets]
print(json.dumps({"sheets": sheets}, ensure_ascii=False))
