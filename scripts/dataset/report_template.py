"""The report's layout, "Report1.html" in the program folder.

The program fills it: {{Field}} takes a job field of the JobInfo row
(Customer, Address1..3, City, State, Zip, Phone, Fax, Email, Contact,
StoreNumber, PONumber, and the billing fields bCustomer..bFax);
{{HeaderPicture}} becomes the header picture; the part between the LINE
markers is repeated for every bill-of-materials line with {{Quantity}},
{{PartNumber}} and {{Description}}. The page is laid out by Qt's rich-text
engine, so the HTML keeps to what it draws: tables with attributes, a small
style sheet. The heading row of the line table (thead) repeats on every page.
"""

FILE_NAME = "Report1.html"

FIELD_CAPTION = '<span style="font-size: 7pt; color: #5a6478;">%s</span>'


def _address(prefix, caption):
    p = prefix
    return ("<td width=\"50%%\" valign=\"top\">%s<br><b>{{%sCustomer}}</b><br>{{%sAddress1}}<br>{{%sAddress2}}"
            "<br>{{%sAddress3}}<br>{{%sCity}} {{%sState}} {{%sZip}}</td>"
            % (FIELD_CAPTION % caption, p, p, p, p, p, p, p))


def _field(caption, field):
    return "<td valign=\"top\">%s<br>{{%s}}</td>" % (FIELD_CAPTION % caption, field)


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
<tr>""" + _address("", "JOB") + _address("b", "BILL TO") + """</tr>
<tr><td>Phone {{Phone}} &nbsp; Fax {{Fax}}<br>{{Email}}</td><td>Phone {{bPhone}} &nbsp; Fax {{bFax}}</td></tr>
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
