#!/usr/bin/env python3
"""Writes the shipped data set under data/ (all but the pictures, which
make_images.sh draws).

    python3 scripts/dataset/make_dataset.py [data folder]

The output is committed; run this again after changing the tables here and
commit the result together with the change.
"""

import os
import sys
from xml.sax.saxutils import escape, quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalogue          # noqa: E402
import panels as P        # noqa: E402
import report_template    # noqa: E402
import supply_templates as S  # noqa: E402
import battery_workbook  # noqa: E402
import ecomm_template  # noqa: E402
from catalogue_model import fmt  # noqa: E402

# Device symbols of the image list: base name -> drawings, in key order.
IMAGE_GROUPS = [
    ("det", 12), ("na", 10), ("mod", 14),
]


def write(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def panel_list():
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<Panels>\n']
    for kind, name, pic, description, information in P.PANEL_LIST:
        out.append("  <Panel PanelType=%s Name=%s PicID=%s>\n" % (quoteattr(kind), quoteattr(name), quoteattr(pic)))
        out.append("    <Description>%s</Description>\n" % escape(description))
        out.append("    <Information>%s</Information>\n" % escape(information))
        out.append("  </Panel>\n")
    out.append("</Panels>\n")
    return "".join(out)


def panel_template(pn):
    t = P.TEMPLATES[pn]
    attrs = 'Voltage="%d" PSType="%s" PowerSourceID="1" Name=%s Max="%s"' % (
        t["voltage"], t["pstype"], quoteattr(t["name"]), fmt(t["max"]))
    if t["slc_max"] is not None:
        attrs += ' SLCText=%s SLCMax="%d" DevMax="%d" ModMax="%d"' % (
            quoteattr(t["slc_text"]), t["slc_max"], t["dev_max"], t["mod_max"])
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<PanelTemplate %s>\n' % attrs]
    for cid, name, cmax, used in t["circuits"]:
        out.append('  <Circuit CircuitID="%d" Max="%s" Used="%s">%s</Circuit>\n'
                   % (cid, fmt(cmax), fmt(used), escape(name)))
    out.append("</PanelTemplate>\n")
    return "".join(out)


def image_list():
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<ImageList>\n  <Group>\n']
    for base, count in IMAGE_GROUPS:
        out.append('    <Item Max="%d">%s</Item>\n' % (count, base))
    out.append('  </Group>\n  <Single>\n    <SingleItem Key="NONE">none.gif</SingleItem>\n'
               '  </Single>\n</ImageList>\n')
    return "".join(out)


SAVE_TEMPLATE = ('<?xml version="1.0" encoding="UTF-8"?>\n<Save>\n'
                 + "".join("  <%s/>\n" % s for s in ["CircuitOptions", "SLC", "JobInfo", "BOM", "PowerSource",
                                                     "Circuit", "Parts", "Accessory", "MyCollection"])
                 + "</Save>\n")

HTML_PAGE = """<!DOCTYPE html>
<html>
<head><meta charset="utf-8"><title>{title}</title></head>
<body>
{body}
</body>
</html>
"""


def panel_text(pn):
    t = P.TEMPLATES[pn]
    kinds = {}
    for _, name, _, _ in t["circuits"]:
        kind = name.split(" ")[0] if name[-1].isdigit() else name
        kinds[kind] = kinds.get(kind, 0) + 1
    items = "".join("<li>%s: %d</li>" % (escape(k), n) for k, n in kinds.items())
    family = "intelligent" if P.is_intelligent(pn) else "conventional"
    body = ("<h3>%s</h3>\n<p>%s %s fire alarm control panel, %d V system, %s A power supply"
            " (%s supply).</p>\n<p>Circuits of the panel:</p>\n<ul>%s</ul>\n"
            % (escape(pn), escape(P.PANEL_DESCRIPTION[pn]), family, t["voltage"], fmt(t["max"]),
               t["pstype"].lower(), items))
    if t["slc_max"] is not None:
        body += ("<p>Signalling line circuits: %d device and %d module addresses per loop,"
                 " %d addresses in all.</p>\n" % (t["dev_max"], t["mod_max"], t["slc_max"]))
    return HTML_PAGE.format(title=escape(pn), body=body)


HELP_BODY = """<h1>BVST Help</h1>
<p>BVST configures a fire alarm system: choose a control panel, add the devices the
building needs, and the program checks every circuit's load, the signalling line
circuit addresses and the catalogue's rules while you work.</p>
<h2>Starting a project</h2>
<ul>
<li><b>File, New</b> opens the panel lists. Double-click an intelligent or a conventional
panel, or the <i>Panel Zoredoduv Wizard</i> entry to have a panel recommended.</li>
<li>For the 4340, 4448 and 4460 choose the device protocol (QV or PX devices) and, for the
4460, the integrated emergency voice system.</li>
<li><b>File, Open</b> loads a saved configuration (<code>.bvs</code>).</li>
</ul>
<h2>Adding parts</h2>
<ol>
<li>Pick a category in the tree on the left; notification appliances are listed by maker.</li>
<li>Click a part to see its picture, notes, optional equipment, candela ratings or speaker
watt taps and its current draw.</li>
<li>Press <b>Add</b>, enter the quantity and choose the circuit. Power supplies and voice
systems then ask for their circuit configuration.</li>
</ol>
<p>A part is refused with a message when no circuit can take it, when a circuit or power
supply would be overloaded, or when one of the catalogue's rules is broken (for example a
module that needs another part first, or a per-panel maximum).</p>
<h2>Panel circuit options</h2>
<p>The 3180, 4340, 4448 and 4460 panels have circuits that can be set to NAC, Resettable,
Constant-Power, Door Holder, IDC or Sounder Sync on the panel page.</p>
<h2>Output</h2>
<p>The bill of materials lists every part with its data sheet. Reports, the battery
calculation workbook and spreadsheet exports are on the File menu.</p>
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    write(root, "Data/Panels.xml", panel_list())
    write(root, "Data/Database.xml", catalogue.xml())
    write(root, "Data/graphics.xml", image_list())
    write(root, "Data/save.bvs", SAVE_TEMPLATE)
    for pn in P.ALL_PANELS:
        write(root, "Template/%s.xml" % pn, panel_template(pn))
        write(root, "text/%s.html" % pn, panel_text(pn))
    for supply in S.SUPPLIES:
        write(root, "Template/" + S.file_name(supply.model), supply.xml())
    for voice in S.VOICES:
        write(root, "Template/" + S.file_name(voice.model), voice.xml())
    write(root, "help/BVST.html", HTML_PAGE.format(title="BVST Help", body=HELP_BODY))
    calc = os.path.join(root, "Battery Calculations", "BatteryCalc.xlsx")
    os.makedirs(os.path.dirname(calc), exist_ok=True)
    with open(calc, "wb") as f:
        f.write(battery_workbook.workbook_bytes())
    with open(os.path.join(root, "Data", "EcommTemplate.xlsx"), "wb") as f:
        f.write(ecomm_template.workbook_bytes())
    write(root, report_template.FILE_NAME, report_template.TEMPLATE)


if __name__ == "__main__":
    main()
