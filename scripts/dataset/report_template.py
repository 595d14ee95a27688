"""The report's layout, "Report1.html" in the program folder.

The program fills it: {{Field}} takes a job field of the JobInfo row
(Customer, Address1..3, City, State, Zip, Phone, Fax, Email, Contact,
StoreNumber, PONumber, and the billing fields bCustomer..bFax);
{{HeaderPicture}} becomes the header picture; {{#A,B}} ... {{/}} encloses
what is shown only when field A or B holds something, so that an empty field
leaves neither its caption nor an empty line behind; the part between the LINE
markers is repeated for every bill-of-materials line with {{Quantity}},
{{PartNumber}} and {{Description}}. The page is laid out by Qt's rich-text
engine, so the HTML keeps to what it draws: tables with attributes, a small
style sheet. The heading row of the line table (thead) repeats on every page.
"""

FILE_NAME = "Report1.html"

FIELD_CAPTION = '<span style="font-size: 7pt; color: #5a6478;">%s</span>'


def _shown(fields, text):
    """The text, shown only when one of the fields holds something."""
    return "{{#%s}}%s{{/}}" % (",".join(fields), text)


def _address(prefix, caption, phone_fields):
    p = prefix
    names = [p + n for n in ("Customer", "Address1", "Address2", "Address3", "City", "State", "Zip")]
    lines = [_shown([p + "Customer"], "<br><b>{{%sCustomer}}</b>" % p)]
    lines += [_shown([p + n], "<br>{{%s%s}}" % (p, n)) for n in ("Address1", "Address2", "Address3")]
    lines.append(_shown([p + "City", p + "State", p + "Zip"], "<br>{{%sCity}} {{%sState}} {{%sZip}}" % (p, p, p)))
    phone = [_shown([p + "Phone"], "<br>Phone {{%sPhone}}" % p), _shown([p + "Fax"], "<br>Fax {{%sFax}}" % p)]
    if not prefix:
        phone.append(_shown(["Email"], "<br>{{Email}}"))
    return ("<td width=\"50%%\" valign=\"top\">%s</td>"
            % _shown(names + phone_fields, FIELD_CAPTION % caption + "".join(lines) + "".join(phone)))


def _field(caption, field):
    return "<td valign=\"top\">%s</td>" % _shown([field], "%s<br>{{%s}}" % (FIELD_CAPTION % caption, field))


TEMPLATE = """<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Bill of Materials</title>
<style>
body { font-family: "DejaVu Sans", "Helvetica", sans-serif; font-size: 9pt; color: #000000; }
h1 { font-size: 18pt; color: #1f3a68; }
th { background-color: #1f3a68; color: #ffffff; font-weight: bold; }
</style>
</head>
<body>
<table width="100%" cellspacing="0" cellpadding="0">
<tr><td valign="middle">{{HeaderPicture}}</td>
<td align="right" valign="middle"><h1>Bill of Materials</h1></td></tr>
</table>
<hr>
<table width="100%" cellspacing="0" cellpadding="4">
<tr>""" + _address("", "JOB", ["Phone", "Fax", "Email"]) + _address("b", "BILL TO", ["bPhone", "bFax"]) + """</tr>
</table>
<table width="100%" cellspacing="0" cellpadding="4">
<tr>""" + _field("ATTENTION", "Contact") + _field("PO NUMBER", "PONumber") + _field("STORE NUMBER", "StoreNumber") \
    + """</tr>
</table>
<br>
<table width="100%" border="0" style="border-collapse: collapse;" cellspacing="0" cellpadding="4">
<thead><tr><th width="12%" align="right">Quantity</th><th width="26%" align="left">Part Number</th><th align="left">Description</th></tr></thead>
<!-- LINE --><tr><td align="right" style="border-bottom: 1px solid #c8ceda;">{{Quantity}}</td><td style="border-bottom: 1px solid #c8ceda;">{{PartNumber}}</td><td style="border-bottom: 1px solid #c8ceda;">{{Description}}</td></tr>
<!-- END LINE --></table>
</body>
</html>
"""
