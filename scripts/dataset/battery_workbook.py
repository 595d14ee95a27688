"""The battery calculation template "Battery Calculations/BatteryCalc.xlsx".

One sheet per panel, auxiliary supply and voice system of the catalogue,
named by its part number (the 3135XL has two, "3135XLH" and "3135XLSS");
a name that is not a legal sheet name has each of : \\ / ? * [ ] replaced by
"-" ("QVE-130/70" gives "QVE-130-70"), the rule the program uses too.

Layout of every sheet: labels in column B, quantity in C, standby current
in E, alarm current in J (per unit on device rows, totals on circuit rows,
whose C stays empty); F and K give each row's totals; M marks the rows that
count (1) towards the sheet's totals. Every circuit row, and every
miscellaneous row, has a device block further down (its label again, a
blank row, then ten rows) that itemises what the row already totals, so the
block rows count 0 and nothing is counted twice. Voice sheets take watts in
C of the two "Number of Watts" rows and turn them into amplifier current at
0.0515 A per watt; they list the voice system's cards by part number, marked
1 in C when fitted (the cards' current is booked where the voice system is
hosted, so they count 0), and have eight speaker blocks "Speaker # 1" to 8.
Currents show as "0.000###" (amperes to the micro-ampere, no float tails).

O7:P11 hold the results: standby and alarm totals, the required capacity
  (standby A x standby h + alarm A x alarm min / 60) x 1.2
(the 20 % margin of the fire-alarm code), and in P10 (named Battery) the
battery set, which the program writes from the catalogue's batteries.
Standby hours (24) and alarm minutes (5, 15 on voice sheets; the program
writes 15 on any sheet that carries speakers) are in C3 and C4 for the user
to change.

Each sheet prints landscape, one page wide, with its title and column
headings (rows 1 to 6) repeated on every page.
"""

from xml.sax.saxutils import escape, quoteattr

import catalogue as C
import panels as P
import supply_templates as S
import xlsx_package as X

WATT_AMPS = 0.0515
BLOCK_ROWS = 10
LAST_ROW = 500
# Cell styles (styles.xml): 0 General, 1 current in amperes, 2 ampere-hours,
# 3 bold heading.
CURRENT, AMPERE_HOURS, HEADING = 1, 2, 3
# (first column, last column, width in characters)
COLUMN_WIDTHS = [(1, 1, 2), (2, 2, 34), (3, 3, 9), (4, 4, 2), (5, 6, 11), (7, 7, 9), (8, 8, 8), (9, 9, 2),
                 (10, 11, 11), (12, 12, 2), (13, 13, 8), (14, 14, 2), (15, 15, 26), (16, 16, 24)]
ILLEGAL = ':\\/?*[]'


def sheet_name(model):
    return "".join("-" if c in ILLEGAL else c for c in model)[:31]


def supply_sheets():
    out = []
    for s in S.SUPPLIES:
        if s.model == "3135XL":
            out += [("3135XLH", 6), ("3135XLSS", 6)]
        else:
            out.append((s.model, 4))
    return out


class Sheet:
    def __init__(self, name, alarm_minutes):
        self.name = name
        self.cells = {}          # (row, col) -> ("s"|"n"|"f"|"b", value)
        self.styles = {}         # (row, col) -> style index
        self.names = {}          # defined name -> cell
        self.row = 7
        self.text(1, 2, "%s Battery Calculation" % name, HEADING)
        self.text(3, 2, "Standby Hours")
        self.number(3, 3, 24)
        self.names["StandbyHours"] = "$C$3"
        self.text(4, 2, "Alarm Minutes")
        self.number(4, 3, alarm_minutes)
        self.names["AlarmMinutes"] = "$C$4"
        for col, caption in [(2, "Description"), (3, "Quantity"), (5, "Standby Current (A)"),
                             (6, "Total Standby (A)"), (8, "NAC Mark"), (10, "Alarm Current (A)"),
                             (11, "Total Alarm (A)"), (13, "Counted")]:
            self.text(6, col, caption, HEADING)
        self.names["_xlnm.Print_Titles"] = "$1:$6"

    def text(self, r, c, v, style=0):
        self.cells[(r, c)] = ("s", v)
        self.style(r, c, style)

    def number(self, r, c, v, style=0):
        self.cells[(r, c)] = ("n", v)
        self.style(r, c, style)

    def formula(self, r, c, v, style=0):
        self.cells[(r, c)] = ("f", v)
        self.style(r, c, style)

    def blank(self, r, c, style):
        self.cells.setdefault((r, c), ("b", None))
        self.style(r, c, style)

    def style(self, r, c, style):
        if style:
            self.styles[(r, c)] = style

    def line(self, label, counted, quantity=None):
        r = self.row
        if label:
            self.text(r, 2, label)
        if quantity is not None:
            self.number(r, 3, quantity)
        self.blank(r, 5, CURRENT)
        self.blank(r, 10, CURRENT)
        self.formula(r, 6, 'IF(C%d="",E%d,C%d*E%d)' % (r, r, r, r), CURRENT)
        self.formula(r, 11, 'IF(C%d="",J%d,C%d*J%d)' % (r, r, r, r), CURRENT)
        self.number(r, 13, 1 if counted else 0)
        self.row += 1
        return r

    def block(self, label):
        # The block header repeats the circuit's label; devices go two below it.
        self.text(self.row, 2, label, HEADING)
        self.row += 2
        for _ in range(BLOCK_ROWS):
            self.line(None, False)

    def results(self):
        self.text(7, 15, "Total Standby Current (A)")
        self.formula(7, 16, "SUMPRODUCT(F7:F%d,M7:M%d)" % (LAST_ROW, LAST_ROW), CURRENT)
        self.text(8, 15, "Total Alarm Current (A)")
        self.formula(8, 16, "SUMPRODUCT(K7:K%d,M7:M%d)" % (LAST_ROW, LAST_ROW), CURRENT)
        self.text(9, 15, "Required Battery (Ah)")
        self.formula(9, 16, "(P7*C3+P8*C4/60)*1.2", AMPERE_HOURS)
        self.text(10, 15, "Battery Set")
        self.blank(10, 16, 0)
        self.names.update({"StandbyTotal": "$P$7", "AlarmTotal": "$P$8", "RequiredAh": "$P$9",
                           "Battery": "$P$10"})

    def xml(self):
        rows = {}
        for (r, c), cell in self.cells.items():
            rows.setdefault(r, []).append((c, cell))
        out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
               '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
               'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
               '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr><cols>'
               + "".join('<col min="%d" max="%d" width="%g" customWidth="1"/>' % (first, last, width)
                         for first, last, width in COLUMN_WIDTHS)
               + '</cols><sheetData>']
        for r in sorted(rows):
            # The column headings wrap onto two lines.
            out.append('<row r="%d"%s>' % (r, ' ht="30" customHeight="1"' if r == 6 else ""))
            for c, (kind, value) in sorted(rows[r]):
                ref = col_letters(c) + str(r)
                style = self.styles.get((r, c))
                attrs = ' r="%s"' % ref + (' s="%d"' % style if style else "")
                if kind == "s":
                    out.append('<c%s t="inlineStr"><is><t>%s</t></is></c>' % (attrs, escape(value)))
                elif kind == "n":
                    out.append('<c%s><v>%s</v></c>' % (attrs, repr(value)))
                elif kind == "f":
                    out.append('<c%s><f>%s</f></c>' % (attrs, escape(value)))
                else:
                    out.append('<c%s/>' % attrs)
            out.append("</row>")
        out.append('</sheetData><pageMargins left="0.5" right="0.5" top="0.75" bottom="0.75" header="0.3" '
                   'footer="0.3"/><pageSetup orientation="landscape" fitToWidth="1" fitToHeight="0"/>'
                   '</worksheet>')
        return "".join(out)


def col_letters(c):
    s = ""
    while c:
        c, rem = divmod(c - 1, 26)
        s = chr(65 + rem) + s
    return s


def panel_sheet(pn):
    sheet = Sheet(pn, 5)
    sheet.line("Control Panel", True)
    circuits = [name for _, name, _, _ in P.TEMPLATES[pn]["circuits"]]
    miscellaneous = ["Miscellaneous Device %d" % i for i in range(1, 6)]
    for name in circuits:
        sheet.line(name, True)
    sheet.line("Conventional Detectors", True)
    for label in miscellaneous:
        sheet.line(label, True)
    if pn in P.EVS_PANELS:
        sheet.names["EVS_INT"] = "$J$%d" % sheet.line("EVS-INT45W", True)
    for name in circuits + miscellaneous:
        sheet.block(name)
    sheet.results()
    return sheet


def supply_sheet(model, outputs):
    sheet = Sheet(model, 5)
    sheet.line("Power Supply", True)
    labels = ["NAC / Output # %d" % n for n in range(1, outputs + 1)] + ["Auxiliary Circuit Draw"]
    for label in labels:
        sheet.line(label, True)
    for i in range(1, 6):
        sheet.line("Miscellaneous Device %d" % i, True)
    for label in labels:
        sheet.block(label)
    sheet.results()
    return sheet


def voice_cards():
    """Each voice system's cards: the options its catalogue entry offers."""
    return {p.number: [o.part for o in p.options] for p in C.build() if p.vtype == "VSVOICESYSTM"}


def voice_sheet(model, cards, speaker_blocks=8):
    sheet = Sheet(sheet_name(model), 15)
    sheet.row = 8
    sheet.line("Voice System", True)
    for volts in ("25", "70.7"):
        r = sheet.line("Number of Watts @ %s Vrms" % volts, True)
        # Watts in C become amplifier alarm current.
        sheet.formula(r, 11, "C%d*%s" % (r, WATT_AMPS), CURRENT)
        if model in ("EVS-90W", "EVS-45W"):
            sheet.names["EVS25" if volts == "25" else "EVS70"] = "$H$%d" % r
    for card in cards:
        sheet.line(card, False)
    sheet.row = 32
    for n in range(1, speaker_blocks + 1):
        sheet.text(sheet.row, 2, "Speaker # %d" % n, HEADING)
        sheet.row += 2
        for _ in range(BLOCK_ROWS):
            r = sheet.row
            sheet.formula(r, 7, 'IF(C%d="",0,C%d*E%d)' % (r, r, r))
            sheet.number(r, 13, 0)
            sheet.row += 1
    sheet.results()
    return sheet


def sheets():
    out = [panel_sheet(pn) for pn in P.ALL_PANELS]
    out += [supply_sheet(model, n) for model, n in supply_sheets()]
    cards = voice_cards()
    out += [voice_sheet(v.model, cards.get(v.model, [])) for v in S.VOICES]
    return out


def workbook_bytes():
    all_sheets = sheets()
    ct = [X.CONTENT_TYPES_HEAD]
    rels = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">']
    book = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>']
    names = []
    for i, sheet in enumerate(all_sheets, 1):
        ct.append('<Override PartName="/xl/worksheets/sheet%d.xml" '
                  'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % i)
        rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                    'relationships/worksheet" Target="worksheets/sheet%d.xml"/>' % (i, i))
        book.append('<sheet name=%s sheetId="%d" r:id="rId%d"/>' % (quoteattr(sheet.name), i, i))
        quoted = "'" + sheet.name.replace("'", "''") + "'"
        for name, cell in sorted(sheet.names.items()):
            names.append('<definedName name="%s" localSheetId="%d">%s</definedName>'
                         % (name, i - 1, escape(quoted + "!" + cell)))
    n = len(all_sheets)
    rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                'relationships/styles" Target="styles.xml"/>' % (n + 1))
    rels.append("</Relationships>")
    book.append("</sheets><definedNames>%s</definedNames><calcPr fullCalcOnLoad=\"1\"/></workbook>" % "".join(names))
    ct.append("</Types>")
    styles = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<numFmts count="1"><numFmt numFmtId="164" formatCode="0.000###"/></numFmts>'
              '<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font>'
              '<font><b/><sz val="11"/><name val="Calibri"/></font></fonts>'
              '<fills count="2"><fill><patternFill patternType="none"/></fill>'
              '<fill><patternFill patternType="gray125"/></fill></fills>'
              '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
              '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
              '<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
              '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
              '<xf numFmtId="2" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
              '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1">'
              '<alignment wrapText="1"/></xf></cellXfs>'
              '</styleSheet>')
    parts = [("[Content_Types].xml", "".join(ct)), ("_rels/.rels", X.ROOT_RELS),
             ("xl/workbook.xml", "".join(book)), ("xl/_rels/workbook.xml.rels", "".join(rels)),
             ("xl/styles.xml", styles)]
    parts += [("xl/worksheets/sheet%d.xml" % i, sheet.xml()) for i, sheet in enumerate(all_sheets, 1)]
    return X.package(parts)
