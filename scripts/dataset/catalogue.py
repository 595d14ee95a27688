"""The entries of the shipped catalogue."""

import panels as P
from catalogue_model import CANDELA_KEYS, Part, Option, Rule, plain_draw

ALL, INT, CONV = P.ALL_PANELS, P.INTELLIGENT, P.CONV_PANELS
QVF, PX = P.QV_FAMILY, P.PX_PANELS
QV_NO_3180 = [p for p in QVF if p != "RN3180"]
RN = P.QV_PANELS + P.PX_PANELS
SBUS_PANELS = ["KL-7240RTVS", "KL-7680", "KL-12RT-7"]
CELL_PANELS = ["KL-7680", "KL-7RT-3", "KL-12RT-7"]

MAKERS = [("Veltrace", "VN"), ("Corvanne", "CV"), ("Halstrom", "HS")]

parts = []


def add(*args, **kwargs):
    part = Part(*args, **kwargs)
    parts.append(part)
    return part


# ---------------------------------------------------------------- panels
def control_panels():
    for pn in P.ALL_PANELS:
        add(pn, pn, "CP", P.PANEL_DESCRIPTION[pn], "CPCONTROLPNL", [pn],
            draw=P.PANEL_DRAW[pn], vdescription="Control Panel")


# ---------------------------------------------------------------- addressable devices
SLC_DEVICE = dict(devices="1", modules="0")
SLC_MODULE = dict(devices="0", modules="1")
DETECTOR = plain_draw(0.3, 0.5)


def addressable_detectors():
    # (type, picture, [(QV part, PX part, description)])
    table = [
        ("IDAPHOTODETC", "det001", [("QV-PS", "PX700-PS", "Intelligent Photoelectric Smoke Detector"),
                                    ("QV-PS-LP", "PX700-PSL", "Low-Profile Intelligent Photoelectric Detector")]),
        ("IDAIONDETECT", "det002", [("QV-IS", "PX700-IS", "Intelligent Ionization Smoke Detector"),
                                    ("QV-IS-LP", "PX700-ISL", "Low-Profile Intelligent Ionization Detector")]),
        ("IDAHEATDETCT", "det003", [("QV-HFT", "PX700-HFT", "Intelligent Fixed-Temperature Heat Detector"),
                                    ("QV-HRR", "PX700-HRR", "Intelligent Rate-of-Rise Heat Detector")]),
        ("IDAMULTICRIT", "det004", [("QV-MCD", "PX700-MCD", "Intelligent Multi-Criteria Detector"),
                                    ("QV-MCD-CO", "PX700-MCO", "Intelligent Multi-Criteria Detector with CO")]),
        ("IDACODETECTR", "det005", [("QV-COD", "PX700-COD", "Intelligent Carbon Monoxide Detector"),
                                    ("QV-COD-S", "PX700-COS", "Intelligent CO Detector with Sounder")]),
        ("IDADUCTDETCT", "det006", [("QV-DH-PS", "PX700-DHP", "Intelligent Duct Detector Housing, Photo"),
                                    ("QV-DH-PSR", "PX700-DHR", "Intelligent Duct Detector with Relay")]),
        ("IDABEAMDETCT", "det007", [("QV-BEAM", "PX700-BM", "Intelligent Reflected Beam Detector"),
                                    ("QV-BEAM-R", "PX700-BMR", "Intelligent Beam Detector, Remote Test")]),
        ("IDAPULLSTATN", "det008", [("QV-PSD", "PX700-PSD", "Intelligent Single-Action Pull Station"),
                                    ("QV-PSD-2", "PX700-PSD2", "Intelligent Dual-Action Pull Station")]),
    ]
    for vtype, pic, rows in table:
        for qv, px, desc in rows:
            add(qv, pic, "IDA", desc, vtype, QVF, draw=DETECTOR, **SLC_DEVICE)
            add(px, pic, "IDA", desc, vtype, PX, draw=DETECTOR, **SLC_DEVICE)
    # Discontinued parts are listed after the current ones.
    add("QV-PS2", "det001", "IDA", "Intelligent Photoelectric Detector (replaced by QV-PS)", "IDAPHOTODETC",
        QVF, draw=DETECTOR, discontinued=True, notes="Discontinued. Use the QV-PS.", **SLC_DEVICE)
    add("PX700-PS2", "det001", "IDA", "Intelligent Photoelectric Detector (replaced by PX700-PS)",
        "IDAPHOTODETC", PX, draw=DETECTOR, discontinued=True, webpath=False,
        notes="Discontinued. Use the PX700-PS.", **SLC_DEVICE)
    # A duct detector whose remote test station is the sounder base, an
    # accessory that takes its power from a second circuit.
    add("QV-DH-PSA", "det006", "IDA", "Intelligent Duct Detector with Sounder Base", "IDADUCTDETCT", QVF,
        draw=DETECTOR, options=[Option("BSB-24")], **SLC_DEVICE)


def wireless():
    gate_msg = "Wireless devices need a wireless gateway on the SLC."
    add("WQV-WGI", "det009", "IDA", "Wireless Gateway, QV Protocol", "IDAWIRELESSD", QVF,
        draw=plain_draw(35, 40), **SLC_MODULE, notes="Each gateway serves up to 49 wireless devices.")
    add("WXDP-WGI", "det009", "IDA", "Wireless Gateway, PX Protocol", "IDAWIRELESSD", PX,
        draw=plain_draw(35, 40), **SLC_MODULE, notes="Each gateway serves up to 49 wireless devices.")
    for pn, desc in [("WQV-PS", "Wireless Photoelectric Detector"), ("WQV-HFT", "Wireless Heat Detector")]:
        add(pn, "det009", "IDA", desc, "IDAWIRELESSD", QVF, show_draw=False, draw=plain_draw(0, 0),
            **SLC_DEVICE, rules=[Rule("WQV-WGI", ("MustHaveGateway", "True"))], notes=gate_msg)
    for pn, desc in [("WXDP-PS", "Wireless Photoelectric Detector, PX"), ("WXDP-HFT", "Wireless Heat Detector, PX")]:
        add(pn, "det009", "IDA", desc, "IDAWIRELESSD", PX, show_draw=False, draw=plain_draw(0, 0),
            **SLC_DEVICE, rules=[Rule("WXDP-WGI", ("MustHaveGateway", "True"))], notes=gate_msg)
    # A mains-powered repeater; it is itself a wireless device and needs a gateway.
    add("WL-GATE", "det009", "IDA", "Wireless Repeater, Mains Powered", "IDAWIRELESSD", QVF,
        draw=plain_draw(20, 25), **SLC_DEVICE, rules=[Rule("WQV-WGI,WXDP-WGI", ("MustHaveGateway", "True"))])


def modules():
    m = "IDAMODULESAD"
    # Modules that bring 2-wire IDC circuits; the circuits are powered from a
    # second circuit chosen in the additional-power dialog.
    zone_rules = lambda b, a: [Rule("Resettable", ("AdditionalPower", "True")),
                               Rule("IDC (2-Wire)", ("AdditionalCircuits", "False")),
                               Rule("0.09", ("AdditionalClassA", str(a))),
                               Rule("0.09", ("AdditionalClassB", str(b)))]
    zone_draw = plain_draw(0.4, 0.6)
    add("QV-ZONE", "mod001", "IDA", "Zone Interface Module, one 2-wire IDC", m, QVF, draw=zone_draw,
        lock_edit_qty=True, secondary=plain_draw(12, 55, 55, 12, 55), rules=zone_rules(1, 1), **SLC_MODULE)
    add("QV-ZONE-6", "mod001", "IDA", "Six-Zone Interface Module", m, QV_NO_3180, draw=zone_draw,
        lock_edit_qty=True, secondary=plain_draw(60, 240, 240, 60, 240), rules=zone_rules(6, 3),
        devices="0", modules="6")
    add("PX700-ZDM", "mod001", "IDA", "Zone Detector Module, one 2-wire IDC", m, PX, draw=zone_draw,
        lock_edit_qty=True, secondary=plain_draw(12, 55, 55, 12, 55), rules=zone_rules(1, 1), **SLC_MODULE)
    # Monitor modules whose 4-wire/dry-contact circuits come with the part.
    monitor = plain_draw(0.35, 0.6)
    add("QV-MONITOR", "mod001", "IDA", "Monitor Module, one IDC", m, QV_NO_3180, draw=monitor,
        lock_edit_qty=True, **SLC_MODULE)
    add("QV-MONITOR-2", "mod001", "IDA", "Dual Monitor Module, addresses split by the installer", m,
        QV_NO_3180, draw=monitor, lock_edit_qty=True, devices="?2", modules="0")
    add("QV-RELAYMON-2", "mod001", "IDA", "Dual Monitor Module with Relay", m, QV_NO_3180, draw=monitor,
        lock_edit_qty=True, devices="0", modules="2")
    add("QV-MON-10", "mod001", "IDA", "Ten-Input Monitor Module", m, QV_NO_3180, draw=plain_draw(2.5, 4),
        lock_edit_qty=True, devices="0", modules="10")
    add("QV-MINIMON", "mod001", "IDA", "Mini Monitor Module", m, QV_NO_3180, draw=monitor,
        lock_edit_qty=True, **SLC_MODULE)
    add("ZRM-MM", "mod001", "IDA", "Monitor Module for the 3180", m, ["RN3180"], draw=monitor,
        lock_edit_qty=True, **SLC_MODULE)
    add("PX700-AIM", "mod001", "IDA", "Addressable Input Module", m, PX, draw=monitor,
        lock_edit_qty=True, **SLC_MODULE)
    add("PX700-MIM", "mod001", "IDA", "Mini Input Module", m, PX, draw=monitor, lock_edit_qty=True,
        **SLC_MODULE)
    add("QV-IOM-8", "mod001", "IDA", "Eight-Point Input/Output Module, addresses split by the installer",
        m, QV_NO_3180, draw=plain_draw(1.2, 8), devices="?8", modules="0")
    # Control modules that bring NAC circuits; each added circuit needs its
    # own source of power.
    control_rules = lambda kind, b, a: [Rule("Constant-Power,NAC", ("AdditionalPower", "True")),
                                        Rule("NAC (%s)" % kind, ("AdditionalCircuits", "True")),
                                        Rule("2", ("AdditionalClassA", str(a))),
                                        Rule("2", ("AdditionalClassB", str(b)))]
    add("QV-CONTROL", "mod001", "IDA", "Control Module, one NAC", m, QVF, draw=plain_draw(0.4, 0.7),
        lock_edit_qty=True, secondary=plain_draw(10, 20, 20, 10, 20), rules=control_rules("QV-CONTROL", 1, 1),
        **SLC_MODULE)
    add("QV-CONTROL-6", "mod001", "IDA", "Six-Circuit Control Module", m, QV_NO_3180,
        draw=plain_draw(1.5, 3), lock_edit_qty=True, secondary=plain_draw(45, 95, 95, 45, 95),
        rules=control_rules("QV-CONTROL-6", 6, 3), devices="0", modules="6")
    add("PX700-ANM", "mod001", "IDA", "Addressable NAC Module", m, PX, draw=plain_draw(0.4, 0.7),
        lock_edit_qty=True, secondary=plain_draw(10, 20, 20, 10, 20), rules=control_rules("PX700-ANM", 1, 1),
        **SLC_MODULE)
    add("QV-RELAY", "mod001", "IDA", "Addressable Relay Module", m, QVF, draw=plain_draw(0.3, 0.4),
        **SLC_MODULE)
    add("PX700-RM", "mod001", "IDA", "Addressable Relay Module, PX", m, PX, draw=plain_draw(0.3, 0.4),
        **SLC_MODULE)
    # Phone jacks may also sit on the telephone module's own (SLC) circuits.
    add("QV-FPJ", "mod008", "IDA", "Addressable Fire Fighter Phone Jack", m, INT, draw=plain_draw(0.3, 0.3),
        flags=["SLC"], **SLC_MODULE,
        rules=[Rule("QV-FFT", ("MustHave", "20"))],
        notes="One QV-FFT telephone module serves up to 20 phone jacks.")


# ---------------------------------------------------------------- conventional devices
def conventional_devices():
    two = ["TwoWire"]
    four = ["Resettable", "FourWire"]
    dry = ["FourWire"]
    two_draw = plain_draw(0.1, 0.1)
    four_draw = plain_draw(0.05, 23)
    table = [
        ("IDCPHOTODETC", "det001", [("VT-2WPS", "2-Wire Photoelectric Smoke Detector", two, two_draw, 20),
                                    ("VT-4WPS", "4-Wire Photoelectric Smoke Detector", four, four_draw, 20)]),
        ("IDCIONDETECT", "det002", [("VT-2WIS", "2-Wire Ionization Smoke Detector", two, two_draw, 20),
                                    ("VT-4WIS", "4-Wire Ionization Smoke Detector", four, four_draw, 20)]),
        ("IDCCODETECTR", "det005", [("VT-CO2W", "2-Wire Carbon Monoxide Detector", two, plain_draw(0.12, 0.12), 18),
                                    ("VT-CO4W", "4-Wire Carbon Monoxide Detector", four, plain_draw(0.06, 25), 18)]),
        ("IDCDUCTDETCT", "det006", [("VT-DH2W", "2-Wire Duct Detector Housing", two, plain_draw(0.1, 0.1), 10),
                                    ("VT-DH4W", "4-Wire Duct Detector with Relay", four, plain_draw(8, 45), 10)]),
        ("IDCBEAMDETCT", "det007", [("VT-BEAM4", "4-Wire Reflected Beam Detector", four, plain_draw(17, 38), 8),
                                    ("VT-BEAM4R", "4-Wire Beam Detector, Remote Test", four, plain_draw(18, 40), 8)]),
        ("IDCPULLSTATN", "det008", [("VT-PS1", "Single-Action Pull Station", dry, plain_draw(0, 0), 30),
                                    ("VT-PS2", "Dual-Action Pull Station", dry, plain_draw(0, 0), 30)]),
        ("IDCWSWITCHES", "det011", [("VT-TS10", "Sprinkler Valve Tamper Switch", dry, plain_draw(0, 0), 30),
                                    ("VT-VS1", "Post Indicator Valve Switch", dry, plain_draw(0, 0), 30)]),
        ("IDCWATERFLOW", "det010", [("VT-WF2", "Waterflow Detector, 2 inch", dry, plain_draw(0, 0), 30),
                                    ("VT-WF4", "Waterflow Detector, 4 inch", dry, plain_draw(0, 0), 30)]),
    ]
    for vtype, pic, rows in table:
        for pn, desc, flags, draw, limit in rows:
            add(pn, pic, "IDC", desc, vtype, ALL, draw=draw, flags=flags, max_circuit=limit,
                max_circuit_mod=limit, show_draw=draw[1] > 0)
    add("VT-2WIS-A", "det002", "IDC", "2-Wire Ionization Detector (old series)", "IDCIONDETECT", ALL,
        draw=two_draw, flags=two, max_circuit=15, max_circuit_mod=15, discontinued=True, webpath=False)
    # The same heat detector is listed once for conventional and once for
    # intelligent panels; the conventional entry comes first in the file, so
    # its draw, notes and details are the ones every lookup by number finds.
    add("VT-H135", "det003", "IDC", "Fixed-Temperature Heat Detector, 135 F", "IDCHEATDETCT", CONV,
        draw=plain_draw(0, 0), show_draw=False, flags=["FourWire"], max_circuit=25, max_circuit_mod=20,
        notes="Mechanical heat detector; contacts close at 135 F.")
    add("VT-H135", "det003", "IDC", "Fixed-Temperature Heat Detector, 135 F", "IDCHEATDETCT", INT,
        draw=plain_draw(0, 0), show_draw=False, flags=["FourWire"], max_circuit=25, max_circuit_mod=20,
        max_per_panel=200)
    add("VT-H190", "det003", "IDC", "Fixed-Temperature Heat Detector, 190 F", "IDCHEATDETCT", ALL,
        draw=plain_draw(0, 0), show_draw=False, flags=["FourWire"], max_circuit=25, max_circuit_mod=20)
    add("VT-HRR", "det003", "IDC", "Rate-of-Rise Heat Detector", "IDCHEATDETCT", ALL,
        draw=plain_draw(0, 0), show_draw=False, flags=["FourWire"], max_circuit=25, max_circuit_mod=20)
    # A base whose placement and per-circuit limit come from the detector
    # head chosen with it.
    add("B200", "det012", "IDC", "Plug-In Detector Base (choose a head)", "IDCPHOTODETC", ALL,
        draw=plain_draw(0, 0), show_draw=False, vdescription="Detector Base", base_dependant=True,
        error_msg="Select exactly one detector head for the B200 base.",
        options=[Option("VT-2WPH", must_add_one=True, have_just_one=True),
                 Option("VT-4WPH", must_add_one=True, have_just_one=True)])
    add("VT-2WPH", "det001", "IDC", "2-Wire Photoelectric Head for the B200 Base", "IDCPHOTODETC", ALL,
        draw=plain_draw(0.1, 0.1), flags=two, max_circuit=18, max_circuit_mod=15)
    add("VT-4WPH", "det001", "IDC", "4-Wire Photoelectric Head for the B200 Base", "IDCPHOTODETC", ALL,
        draw=plain_draw(0.05, 21), flags=["FourWire"], max_circuit=12, max_circuit_mod=10)
    # A 4-wire detector that may run on SBUS circuits once a zone expander is configured.
    add("VT-4WPS-SB", "det001", "IDC", "4-Wire Photoelectric Detector, SBUS Powered", "IDCPHOTODETC",
        SBUS_PANELS, draw=plain_draw(0.05, 23), flags=["Resettable", "FourWire", "SBUS"], needed="QV-2713",
        max_circuit=20, max_circuit_mod=20)


# ---------------------------------------------------------------- notification appliances
STROBE_SETS = ["15", "1575", "30", "75", "110", "135", "185"]   # indexes 0 1 2 4 6 8 11
HORN_STROBE_SETS = ["15", "30", "75", "110"]                     # indexes 0 2 4 6
CHIME_STROBE_SETS = ["1575", "60", "95", "177"]                  # indexes 1 3 5 10
SPEAKER_STROBE_SETS = ["15", "30", "75", "115", "150"]           # indexes 0 2 4 7 9
SPEAKER_TAPS = [(0, "0.125"), (1, "0.25"), (2, "0.5"), (3, "0.75"), (4, "1"), (5, "2")]
HIGH_POWER_TAPS = [(4, "1"), (5, "2"), (6, "4"), (7, "8")]


def notification():
    for maker, prefix in MAKERS:
        accessories = [Option(prefix + "-TR"), Option(prefix + "-WBB")]
        def na(pn, pic, desc, vtype, **kw):
            return add(pn, pic, "NA", "%s %s" % (maker, desc), vtype, ALL, mfg=maker, **kw)
        for colour, cname in [("W", "White"), ("R", "Red")]:
            na("%s-B6%s" % (prefix, colour), "na001", "6 in. Vibrating Bell, " + cname, "NABELLAPPLNC",
               draw=plain_draw(0, 28 if colour == "W" else 30))
            na("%s-CH-%s" % (prefix, colour), "na002", "Chime, " + cname, "NACHIMESDEVC", draw=plain_draw(0, 15))
            na("%s-CHS-%s" % (prefix, colour), "na006", "Chime/Strobe, " + cname, "NACHIMESTROB",
               candela=CHIME_STROBE_SETS, candela_extra=8, options=accessories)
            na("%s-HN-%s" % (prefix, colour), "na003", "Horn, " + cname, "NAHORNAPPLNC", draw=plain_draw(0, 22))
            na("%s-HS-%s" % (prefix, colour), "na005", "Horn/Strobe, " + cname, "NAHORNSTROBE",
               candela=HORN_STROBE_SETS, candela_extra=14,
               options=accessories + [Option(prefix + "-SYNCPL", additional=True)])
            na("%s-SP-%s" % (prefix, colour), "na007", "Speaker, 25/70 V, " + cname, "NASPEAKERDVC",
               draw=plain_draw(0, 0), show_draw=False, taps=SPEAKER_TAPS)
            na("%s-SPS-%s" % (prefix, colour), "na008", "Speaker/Strobe, 25/70 V, " + cname, "NASPKERSTRBE",
               candela=SPEAKER_STROBE_SETS, taps=SPEAKER_TAPS,
               options=accessories + [Option(prefix + "-RIL")])
            na("%s-ST-%s" % (prefix, colour), "na004", "Strobe, " + cname, "NASTROBESDVC",
               candela=STROBE_SETS, options=accessories)
        na(prefix + "-SYNC", "na009", "Sync Module", "NASYNCHMODLS", draw=plain_draw(0, 12))
        na(prefix + "-SYNC2", "na009", "Dual-Circuit Sync Module", "NASYNCHMODLS", draw=plain_draw(0, 18))
        na(prefix + "-TR", "na010", "Trim Ring", "NAACCESSORYS", draw=plain_draw(0, 0), show_draw=False,
           datasheet="")
        na(prefix + "-WBB", "na010", "Weatherproof Back Box", "NAACCESSORYS", draw=plain_draw(0, 0),
           show_draw=False, webpath=False)
        # A speaker-strobe option that draws current in alarm (on the NAC, and
        # in watts at the system voltage on the speaker circuit).
        na(prefix + "-RIL", "na010", "Remote Indicator Lamp for Speaker/Strobes", "NAACCESSORYS",
           draw=plain_draw(0, 10), show_draw=False, datasheet="")
        na(prefix + "-SYNCPL", "na010", "Sync Wiring Plate (shipped with the horn/strobe)", "NAACCESSORYS",
           draw=plain_draw(0, 0), show_draw=False, datasheet="")
    # Parts of one maker only.
    add("G300", "na001", "NA", "Halstrom 10 in. Heavy-Duty Bell", "NABELLAPPLNC", ALL, mfg="Halstrom",
        draw=plain_draw(0, 62))
    add("CV-ST-W1", "na004", "NA", "Corvanne Strobe, White (first series)", "NASTROBESDVC", ALL,
        mfg="Corvanne", candela=["15", "30", "75", "110"], discontinued=True)
    # A strobe with a single rating and one with every rating.
    add("VN-ST-1575", "na004", "NA", "Veltrace Strobe, 15/75 cd only", "NASTROBESDVC", ALL,
        candela=["1575"])
    add("VN-ST-ALL", "na004", "NA", "Veltrace Strobe, every candela setting", "NASTROBESDVC", ALL,
        candela=list(CANDELA_KEYS))
    # High-power horn speaker: few of them per speaker circuit.
    add("VN-SPH15", "na007", "NA", "Veltrace High-Power Horn Speaker", "NASPEAKERDVC", ALL,
        draw=plain_draw(0, 0), show_draw=False, taps=HIGH_POWER_TAPS,
        rules=[Rule("Speaker", ("CircuitMax", "8"))],
        notes="At most 8 high-power horn speakers on one speaker circuit.")
    # A speaker whose 3/4 W tap position is fitted but not offered.
    add("HS-SP-C", "na007", "NA", "Halstrom Ceiling Speaker", "NASPEAKERDVC", ALL, mfg="Halstrom",
        draw=plain_draw(0, 0), show_draw=False,
        taps=[(0, "0.125"), (1, "0.25"), (2, "0.5"), (3, ""), (4, "1"), (5, "2")])


# ---------------------------------------------------------------- panel modules
def panel_modules():
    sb = dict(flags=["ConstantPower"])
    add("LXM-7", "mod002", "SB", "Second SLC Loop Module", "SBSERIALBRDS",
        ["RN4340SS", "RN4340H", "RN4448SS", "RN4448H", "RN4460SS", "RN4460H", "RN4460-EVSSS", "RN4460-EVSH",
         "KL-7240RTVS"], draw=plain_draw(85, 85), max_per_panel=1, **sb,
        notes="Takes 400 mA of the panel supply for the second loop.")
    add("4457", "mod002", "SB", "SLC Loop Expander, QV Protocol", "SBSERIALBRDS",
        ["RN4460SS", "RN4460-EVSSS", "KL-7680"], draw=plain_draw(60, 75), lock_edit_qty=True, **sb,
        rules=[Rule("4457,3157XL", ("MaxPanelCombo", "2"), ("PanelName", "4460")),
               Rule("4457,3157XL", ("MaxPanelCombo", "3"), ("PanelName", "7680"))])
    add("3157XL", "mod002", "SB", "SLC Loop Expander, PX Protocol", "SBSERIALBRDS",
        ["RN4460H", "RN4460-EVSH", "KL-7680"], draw=plain_draw(60, 75), lock_edit_qty=True, **sb,
        rules=[Rule("4457,3157XL", ("MaxPanelCombo", "2"), ("PanelName", "4460")),
               Rule("4457,3157XL", ("MaxPanelCombo", "3"), ("PanelName", "7680"))])
    add("QV-NIC", "mod003", "SB", "Network Interface Card", "SBNETWORKDVC", INT, draw=plain_draw(40, 45),
        max_per_panel=1, **sb, rules=[Rule("QV-NIC,QV-NIC-KIT", ("MaxPanelCombo", "1*"))])
    add("QV-NIC-KIT", "mod003", "SB", "Network Interface Card Kit with Cabinet", "SBNETWORKDVC", INT,
        draw=plain_draw(40, 45), max_per_panel=1, **sb,
        rules=[Rule("QV-NIC", ("ExcludeIF", "True")), Rule("QV-NIC,QV-NIC-KIT", ("MaxPanelCombo", "1*"))])
    add("QV-NET-FIBER", "mod003", "SB", "Fiber-Optic Network Module", "SBNETWORKDVC", INT,
        draw=plain_draw(55, 60), max_per_panel=1, **sb,
        rules=[Rule("QV-NIC,QV-NIC-KIT", ("MustHave", "1"))])
    add("QV-2713", "mod002", "SB", "SBUS Zone Expander, ten IDC circuits", "SBSBUSDEVICE", SBUS_PANELS,
        draw=plain_draw(35, 90), lock_edit_qty=True, flags=["SBUS"], max_per_panel=4)
    add("CELL-KL", "mod003", "SB", "Cellular Communicator on CELL-BUS", "SBCOMMUNICTR", CELL_PANELS,
        draw=plain_draw(45, 110), flags=["CellBus"])
    add("VT-DACT", "mod002", "SB", "Digital Alarm Communicator Transmitter", "SBDACTMODULE", ALL,
        draw=plain_draw(25, 40), **sb)
    add("VT-RZB", "mod002", "SB", "Reverse-Polarity and City-Box Module", "SBCITYBOXMOD", ALL,
        draw=plain_draw(15, 30), **sb)
    add("VT-RZB-A", "mod002", "SB", "City-Box Module (first series)", "SBCITYBOXMOD", ALL,
        draw=plain_draw(18, 35), discontinued=True, **sb)


# ---------------------------------------------------------------- annunciators
def annunciators():
    an = dict(flags=["ConstantPower"])
    add("ANN-80", "mod004", "AN", "LCD Remote Annunciator", "ANLCDDISPLAY", ALL, draw=plain_draw(40, 50),
        options=[Option("ANN-BB", required=True), Option("ANN-FLUSH")], **an,
        rules=[Rule("ANN-80,ANN-LED,ANN-SB", ("MaxPanelCombo", "8"))])
    add("ANN-LED", "mod004", "AN", "LED Zone Annunciator", "ANLEDDISPLAY", ALL, draw=plain_draw(30, 65),
        **an, rules=[Rule("ANN-80,ANN-LED,ANN-SB", ("MaxPanelCombo", "8"))])
    add("ANN-SB", "mod004", "AN", "SBUS LCD Annunciator", "ANSBUSDEVICE", ALL, draw=plain_draw(40, 55),
        flags=["SBUS", "ConstantPower"], rules=[Rule("ANN-80,ANN-LED,ANN-SB", ("MaxPanelCombo", "8"))])
    add("ANN-70", "mod004", "AN", "LCD Annunciator (old series)", "ANLCDDISPLAY", ALL, draw=plain_draw(45, 60),
        discontinued=True, **an)
    add("ANX-S/PG", "mod004", "AN", "Annunciator Gateway with Serial/Printer Port", "ANNUNCIATOR4",
        ["KL-7RT-3", "KL-12RT-7"] + INT, draw=plain_draw(30, 35), lock_edit_qty=True, max_per_panel=2,
        options=[Option("ANX-CABLE", additional=True)], **an)


# ---------------------------------------------------------------- supplies, voice, telephones, batteries
def supplies():
    ps = "PSMAINPWRSPY"
    draw = plain_draw(30, 60)
    add("2871", "mod005", "PS", "6 A Remote Power Supply with Auxiliary Output", ps, ALL, draw=draw,
        options=[Option("BAT-12V7"), Option("BAT-12V18")])
    add("2872", "mod005", "PS", "8 A Power Supply, Custom Circuits", ps, ALL, draw=draw)
    add("2879", "mod005", "PS", "10 A NAC Expander with Auxiliary Output", ps, ALL, draw=plain_draw(35, 70),
        error_msg="Select one battery set for the 2879.",
        options=[Option("2879-ENC", required=True),
                 Option("BAT-12V18", must_add_one=True), Option("BAT-12V33", must_add_one=True)])
    add("3135XL", "mod005", "PS", "Intelligent Power Supply with Swaplex Circuits", ps, RN,
        draw=plain_draw(40, 80), flags=["ConstantPower"])
    add("GRPS-24QS6", "mod005", "PS", "6 A Power Supply for KL Panels", ps, P.KL_PANELS + CONV, draw=draw)
    add("GRPS-24QS8", "mod005", "PS", "8 A Power Supply for KL Panels", ps, P.KL_PANELS + CONV, draw=draw)
    add("2870", "mod005", "PS", "4 A Power Supply (replaced by 2871)", ps, ALL, draw=draw, discontinued=True)


def voice():
    # Voice systems have supplies of their own; on the circuit that hosts
    # them they draw only their supervision and trigger current.
    vs = "VSVOICESYSTM"
    voice_flags = ["ConstantPower"]
    add("QVE-260", "mod006", "VS", "Emergency Voice Evacuation System, 60 W", vs, ALL,
        draw=plain_draw(12, 30), flags=voice_flags,
        error_msg="Choose one zone splitter for the QVE-260.",
        options=[Option("QVE-ZN4", have_just_one=True), Option("QVE-ZN6", have_just_one=True)])
    add("QVE-260-ZN4", "mod006", "VS", "Voice System, 60 W, four speaker zones", vs, ALL,
        draw=plain_draw(12, 32), flags=voice_flags, options=[Option("QVE-ZN4", required=True)])
    add("QVE-260-ZN6", "mod006", "VS", "Voice System, 60 W, six speaker zones", vs, ALL,
        draw=plain_draw(12, 34), flags=voice_flags, options=[Option("QVE-ZN6", required=True)])
    add("EVS-45W", "mod006", "VS", "Emergency Voice System, 45 W", vs, ALL, draw=plain_draw(10, 25),
        flags=voice_flags, options=[Option("EVS-CX4")])
    add("EVS-90W", "mod006", "VS", "Emergency Voice System, 90 W", vs, ALL, draw=plain_draw(14, 38),
        flags=voice_flags, options=[Option("EVS-90WBU")],
        warning=("True", "Warning", "The EVS-90W needs its own 24 V battery set sized for 15 minutes "
                 "of alarm at full output. Check the battery calculation."))
    add("EVS-115W", "mod006", "VS", "Emergency Voice System, 115 W", vs, ALL, draw=plain_draw(15, 40),
        flags=voice_flags, options=[Option("EVS-CX4")])
    add("QVE-130/70", "mod006", "VS", "Voice System, 130 W at 70 V", vs, ALL, draw=plain_draw(16, 42),
        flags=voice_flags, options=[Option("QVE-ZN4"), Option("QVE-ZN6")])
    add("QVE-120", "mod006", "VS", "Voice System, 120 W (old series)", vs, ALL, draw=plain_draw(18, 45),
        flags=voice_flags, discontinued=True)
    add("EVS-INT45W", "mod007", "VS", "Internal 45 W Amplifier for the 4460-EVS", "VSINTRNALAMP", P.EVS_PANELS,
        draw=plain_draw(35, 275), flags=["ConstantPower"], lock_edit_qty=True, max_per_panel=2,
        notes="Each amplifier brings one 50 W speaker circuit.")
    add("EVS-INT90W", "mod007", "VS", "Internal 90 W Amplifier for the 4460-EVS", "VSINTRNALAMP",
        P.EVS_PANELS, draw=plain_draw(45, 540), flags=["ConstantPower"], lock_edit_qty=True, max_per_panel=2)


def telephones_batteries():
    tf = "TFTELEPHONES"
    add("QV-FFT", "mod008", "TF", "Fire Fighter Telephone Module", tf, INT, draw=plain_draw(30, 90),
        lock_edit_qty=True, rules=[Rule("QV-FPJ", ("EditRatio", "20"))])
    add("FFT-7", "mod008", "TF", "Seven-Zone Fire Fighter Telephone Panel", tf, ALL, draw=plain_draw(45, 120))
    add("FFT-HS", "mod008", "TF", "Fire Fighter Telephone Handset Cabinet", tf, ALL, draw=plain_draw(5, 20))
    add("FFT-5", "mod008", "TF", "Five-Zone Telephone Panel (old series)", tf, ALL, draw=plain_draw(50, 130),
        discontinued=True)
    for pn, desc, disc in [("BAT-12V7", "Battery, 12 V 7 Ah", False), ("BAT-12V18", "Battery, 12 V 18 Ah", False),
                           ("BAT-12V33", "Battery, 12 V 33 Ah", False), ("BAT-12V26", "Battery, 12 V 26 Ah", True)]:
        add(pn, "mod009", "BT", desc, "BTBATTERYSPS", ALL, show_draw=False, single_draw_attribute=True,
            discontinued=disc, webpath=False)


def accessories():
    add("PRN-80", "mod012", "MS", "80-Column Event Printer", "MSPERIPHERAL", ALL, draw=plain_draw(0, 0),
        show_draw=False, vdescription="Printer")
    add("PC-LINK", "mod012", "MS", "Serial PC Link Cable", "MSPERIPHERAL", ALL, draw=plain_draw(0, 0),
        show_draw=False, datasheet="")
    add("VT-RLY4", "mod011", "MS", "Four-Relay Module", "MSRELAYMDULE", ALL, draw=plain_draw(5, 75))
    add("VT-RLY1", "mod011", "MS", "Single-Relay Module", "MSRELAYMDULE", ALL, draw=plain_draw(2, 22))
    add("VT-KEY", "mod013", "MS", "Spare Key Set", "MSMISCNONPWR", ALL, show_draw=False,
        single_draw_attribute=True, datasheet="")
    add("VT-TRIM", "mod013", "MS", "Semi-Flush Trim Kit", "MSMISCNONPWR", ALL, show_draw=False,
        single_draw_attribute=True)
    add("QV-TRX24", "mod014", "MS", "Transformer Upgrade, panel supply to 6 A", "MSMISCNONPWR",
        ["QV-4", "KL-7240RTVS"], show_draw=False, single_draw_attribute=True, max_per_panel=1,
        warning=("True", "Caution", "The QV-TRX24 raises the panel supply to 6 A. Replace the panel "
                 "transformer before power-up."))
    add("DH-MOD", "mod010", "MS", "Door-Holder Release Module", "MSDOORHOLDER", ALL, draw=plain_draw(8, 8))
    add("DH-MOD2", "mod010", "MS", "Dual Door-Holder Release Module", "MSDOORHOLDER", ALL,
        draw=plain_draw(12, 12))
    add("DH-120", "mod010", "DH", "Door Holder, Wall Mount, 24 V", "DHDOORHOLDER", ALL,
        draw=plain_draw(35, 0, 0, 35, 0), options=[Option("DH-EXT")])
    add("DH-24F", "mod010", "DH", "Door Holder, Floor Mount, 24 V", "DHDOORHOLDER", ALL,
        draw=plain_draw(30, 0, 0, 30, 0))
    add("DH-24W-A", "mod010", "DH", "Door Holder, Wall Mount (old series)", "DHDOORHOLDER", ALL,
        draw=plain_draw(40, 0, 0, 40, 0), discontinued=True,
        warning=("False", "Information", "Old-series door holders draw more current than the DH-120."))


def option_parts():
    """Parts reached only as optional equipment (category AC has no tree node)."""
    ac = "ACACCESSORYS"
    add("ANN-BB", "mod013", "AC", "Annunciator Back Box", ac, ALL, show_draw=False, single_draw_attribute=True)
    add("ANN-FLUSH", "mod013", "AC", "Annunciator Flush Trim", ac, ALL, show_draw=False,
        single_draw_attribute=True, datasheet="")
    add("ANX-CABLE", "mod013", "AC", "Gateway Interface Cable", ac, ALL, show_draw=False,
        single_draw_attribute=True, datasheet="")
    add("2879-ENC", "mod013", "AC", "Enclosure for the 2879", ac, ALL, show_draw=False,
        single_draw_attribute=True)
    add("DH-EXT", "mod013", "AC", "Door-Holder Extension Bracket", ac, ALL, show_draw=False,
        single_draw_attribute=True, datasheet="")
    add("QVE-ZN4", "mod006", "AC", "Four-Zone Speaker Splitter Card", "ACVOICECARDS", ALL, draw=plain_draw(4, 12))
    add("QVE-ZN6", "mod006", "AC", "Six-Zone Speaker Splitter Card", "ACVOICECARDS", ALL, draw=plain_draw(5, 15))
    add("EVS-CX4", "mod006", "AC", "Four-Circuit Speaker Expander", "ACVOICECARDS", ALL, draw=plain_draw(4, 11))
    add("EVS-90WBU", "mod007", "AC", "50 W Backup Amplifier for the EVS-90W", "ACVOICECARDS", ALL,
        draw=plain_draw(10, 25))
    # A sounder base powered from a second circuit; the rule sits on the
    # accessory, so its draw is booked on the accessory row.
    add("BSB-24", "det012", "AC", "Sounder Base, 24 V", "ACSOUNDRBASE", ALL, draw=plain_draw(0.5, 1),
        secondary=plain_draw(1, 15, 15, 1, 15),
        rules=[Rule("Constant-Power", ("AdditionalPower", "True"))])


def build():
    parts.clear()
    control_panels()
    addressable_detectors()
    wireless()
    modules()
    conventional_devices()
    notification()
    panel_modules()
    annunciators()
    supplies()
    voice()
    telephones_batteries()
    accessories()
    option_parts()
    return parts


def xml():
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<Catalogue>\n']
    for part in build():
        out.append(part.xml())
    out.append("</Catalogue>\n")
    return "".join(out)
