"""The e-commerce order sheet template "Data/EcommTemplate.xlsx".

One sheet, "Sheet1": a bold header row ("Part Number" in A1, "Quantity" in
B1) above an empty order list. The program copies the template and writes
one bill-of-materials line per row from row 2 down: the part number as text
in A, the quantity as a number in B. Nothing else of the sheet is written,
so the header and column widths stay as they are here.
"""

import xlsx_package as X

SHEET = "Sheet1"
HEADER = [("A1", "Part Number"), ("B1", "Quantity")]
WIDTHS = [(1, 24), (2, 12)]


def sheet_xml():
    cols = "".join('<col min="%d" max="%d" width="%d" customWidth="1"/>' % (c, c, w) for c, w in WIDTHS)
    cells = "".join('<c r="%s" s="1" t="inlineStr"><is><t>%s</t></is></c>' % (ref, text) for ref, text in HEADER)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<sheetViews><sheetView workbookViewId="0" tabSelected="1">'
            '<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>'
            '<cols>%s</cols><sheetData><row r="1">%s</row></sheetData></worksheet>' % (cols, cells))


def workbook_bytes():
    content_types = (X.CONTENT_TYPES_HEAD
                     + '<Override PartName="/xl/worksheets/sheet1.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                     '</Types>')
    book = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<sheets><sheet name="%s" sheetId="1" r:id="rId1"/></sheets></workbook>' % SHEET)
    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/worksheet" Target="worksheets/sheet1.xml"/>'
            '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/styles" Target="styles.xml"/></Relationships>')
    # Style 1: the header's bold font.
    styles = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font>'
              '<font><b/><sz val="11"/><name val="Calibri"/></font></fonts>'
              '<fills count="2"><fill><patternFill patternType="none"/></fill>'
              '<fill><patternFill patternType="gray125"/></fill></fills>'
              '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
              '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
              '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
              '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/></cellXfs>'
              '</styleSheet>')
    return X.package([("[Content_Types].xml", content_types), ("_rels/.rels", X.ROOT_RELS),
                      ("xl/workbook.xml", book), ("xl/_rels/workbook.xml.rels", rels),
                      ("xl/styles.xml", styles), ("xl/worksheets/sheet1.xml", sheet_xml())])
