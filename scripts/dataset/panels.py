"""Control panels of the shipped data set: the panel list, the panel templates
and the per-panel description pages.

Every panel that a user can reach (the two lists of the new-project dialog,
the protocol dialog and the panel wizard) is described once here; the other
generators read the groups below to decide which parts fit which panel.
"""

# Intelligent panels, QV device protocol.
QV_PANELS = ["RN3180", "RN4340SS", "RN4448SS", "RN4460SS", "RN4460-EVSSS"]
# Intelligent panels, PX device protocol.
PX_PANELS = ["RN4340H", "RN4448H", "RN4460H", "RN4460-EVSH"]
# Intelligent panels that only the panel wizard offers; they use QV devices.
KL_PANELS = ["KL-7030RT", "KL-7240RTVS", "KL-7680"]
# Conventional panels.
CONV_PANELS = ["QV-2", "QV-4", "QV-2704", "KL-7RT-3", "KL-12RT-7"]

INTELLIGENT = QV_PANELS + PX_PANELS + KL_PANELS
QV_FAMILY = QV_PANELS + KL_PANELS
ALL_PANELS = INTELLIGENT + CONV_PANELS
RN4460_ALL = ["RN4460SS", "RN4460H", "RN4460-EVSSS", "RN4460-EVSH"]
EVS_PANELS = ["RN4460-EVSSS", "RN4460-EVSH"]


def _circuits(*groups):
    """Flattens (first id, [(name, max, used), ...]) groups into numbered rows."""
    rows = []
    for first_id, entries in groups:
        for offset, (name, cmax, used) in enumerate(entries):
            rows.append((first_id + offset, name, cmax, used))
    return rows


def _nacs(count, cmax):
    return [("NAC %d" % (i + 1), cmax, 0) for i in range(count)]


def _idcs(count):
    return [("IDC %d" % (i + 1), 0.03, 0) for i in range(count)]


def _rn(model, configurable, psmax, extra, dev_max, mod_max, loops, used_modules=0):
    # Configurable circuits take ids 1..n; id 7 stays free for the second SLC
    # loop; the loop itself sits at 8 so that loop expanders (ids above 9)
    # are told apart from it.
    base = [("SLC 1", 0.4, 0), ("Panel Modules", 1.5, used_modules), ("Accessories", 1.0, 0)]
    return dict(voltage=24, pstype="Unfiltered", name=model, max=psmax,
                slc_text="SLC Limits (%s)" % model,
                slc_max=(dev_max + mod_max) * loops, dev_max=dev_max, mod_max=mod_max,
                circuits=_circuits((1, _nacs(configurable, 2.5)), (8, base + extra)))


_RN_EXTRA = [("Resettable 1", 0.5, 0), ("Constant-Power 1", 1.0, 0), ("EIA-485 1", 0.5, 0)]

TEMPLATES = {
    # The 3180 has no resettable output of its own: one of its two
    # configurable circuits is set to Resettable when needed.
    "RN3180": _rn("3180", 2, 3.0, [("Constant-Power 1", 1.0, 0), ("EIA-485 1", 0.5, 0)], 99, 99, 1),
    "RN4340SS": _rn("4340", 2, 3.0, _RN_EXTRA, 159, 159, 1),
    "RN4340H": _rn("4340", 2, 3.0, _RN_EXTRA, 99, 99, 1),
    "RN4448SS": _rn("4448", 4, 5.0, _RN_EXTRA, 159, 159, 2),
    "RN4448H": _rn("4448", 4, 5.0, _RN_EXTRA, 99, 99, 2),
    "RN4460SS": _rn("4460", 6, 6.0, _RN_EXTRA, 159, 159, 4),
    "RN4460H": _rn("4460", 6, 6.0, _RN_EXTRA, 99, 99, 4),
    # The voice board of the EVS panels is booked on the panel from the start.
    "RN4460-EVSSS": _rn("4460-EVS", 6, 6.0, _RN_EXTRA, 159, 159, 4, used_modules=0.15),
    "RN4460-EVSH": _rn("4460-EVS", 6, 6.0, _RN_EXTRA, 99, 99, 4, used_modules=0.15),
    "KL-7030RT": dict(voltage=24, pstype="Unfiltered", name="KL-7030RT", max=2.7,
                      slc_text="SLC Limits (KL-7030RT)", slc_max=50, dev_max=50, mod_max=50,
                      circuits=_circuits((1, _nacs(2, 2.0)),
                                         (8, [("SLC 1", 0.3, 0), ("Panel Modules", 1.0, 0),
                                              ("Accessories", 1.0, 0), ("Resettable 1", 0.5, 0),
                                              ("EIA-485 1", 0.5, 0), ("Constant-Power 1", 0.5, 0)]))),
    "KL-7240RTVS": dict(voltage=24, pstype="Unfiltered", name="KL-7240RTVS", max=3.0,
                        slc_text="SLC Limits (KL-7240RTVS)", slc_max=198, dev_max=99, mod_max=99,
                        circuits=_circuits((1, _nacs(4, 2.5)),
                                           (8, [("SLC 1", 0.4, 0), ("Panel Modules", 1.5, 0),
                                                ("Resettable 1", 0.5, 0), ("Constant-Power 1", 0.5, 0),
                                                ("EIA-485 1", 0.5, 0), ("SBUS 1", 1.0, 0),
                                                ("Door-Holder 1", 1.0, 0), ("Accessories", 1.0, 0)]))),
    # Filtered supply: strobes and horns draw their filtered alarm current.
    "KL-7680": dict(voltage=24, pstype="Filtered", name="KL-7680", max=8.0,
                    slc_text="SLC Limits (KL-7680)", slc_max=636, dev_max=159, mod_max=159,
                    circuits=_circuits((1, _nacs(6, 3.0)),
                                       (8, [("SLC 1", 0.4, 0), ("Panel Modules", 2.0, 0),
                                            ("Resettable 1", 1.0, 0), ("Constant-Power 1", 1.0, 0),
                                            ("EIA-485 1", 0.5, 0), ("SBUS 1", 1.0, 0),
                                            ("CELL-BUS 1", 0.5, 0), ("Accessories", 1.0, 0)]))),
    # The only 12 V panel of the set.
    "QV-2": dict(voltage=12, pstype="Unfiltered", name="QV-2", max=2.5,
                 slc_text="", slc_max=None, dev_max=None, mod_max=None,
                 circuits=_circuits((1, _idcs(2) + _nacs(1, 2.5)),
                                    (4, [("Panel Modules", 0.5, 0), ("Resettable 1", 0.3, 0),
                                         ("Constant-Power 1", 0.3, 0), ("EIA-485 1", 0.3, 0),
                                         ("Accessories", 1.0, 0)]))),
    "QV-4": dict(voltage=24, pstype="Unfiltered", name="QV-4", max=3.0,
                 slc_text="", slc_max=None, dev_max=None, mod_max=None,
                 circuits=_circuits((1, _idcs(4) + _nacs(2, 3.0)),
                                    (7, [("Panel Modules", 0.5, 0), ("Resettable 1", 0.5, 0),
                                         ("Constant-Power 1", 0.5, 0), ("EIA-485 1", 0.5, 0),
                                         ("Accessories", 1.0, 0)]))),
    "QV-2704": dict(voltage=24, pstype="Unfiltered", name="QV-2704", max=4.0,
                    slc_text="", slc_max=None, dev_max=None, mod_max=None,
                    circuits=_circuits((1, _idcs(4) + _nacs(2, 2.5)),
                                       (7, [("Panel Modules", 0.5, 0), ("Resettable 1", 0.5, 0),
                                            ("Constant-Power 1", 0.5, 0), ("EIA-485 1", 0.5, 0),
                                            ("Door-Holder 1", 1.0, 0), ("Accessories", 1.0, 0)]))),
    "KL-7RT-3": dict(voltage=24, pstype="Unfiltered", name="KL-7RT-3", max=3.0,
                     slc_text="", slc_max=None, dev_max=None, mod_max=None,
                     circuits=_circuits((1, _idcs(3) + _nacs(3, 2.5)),
                                        (7, [("Panel Modules", 0.5, 0), ("Resettable 1", 0.5, 0),
                                             ("Constant-Power 1", 0.5, 0), ("EIA-485 1", 0.5, 0),
                                             ("CELL-BUS 1", 0.3, 0), ("Accessories", 1.0, 0)]))),
    # Zone-expander circuits are told apart from the panel's own by ids above
    # 15, so this template (the one conventional panel with SBUS) reaches 16.
    "KL-12RT-7": dict(voltage=24, pstype="Unfiltered", name="KL-12RT-7", max=7.0,
                      slc_text="", slc_max=None, dev_max=None, mod_max=None,
                      circuits=_circuits((1, _idcs(12)),
                                         (13, _nacs(4, 3.0) + [("Panel Modules", 1.0, 0),
                                                               ("Resettable 1", 1.0, 0),
                                                               ("Constant-Power 1", 1.0, 0),
                                                               ("EIA-485 1", 0.5, 0), ("SBUS 1", 1.0, 0),
                                                               ("Door-Holder 1", 1.0, 0),
                                                               ("CELL-BUS 1", 0.3, 0),
                                                               ("Accessories", 1.0, 0)]))),
}

# Panel catalogue draw (mA): standby, alarm, filtered alarm, battery standby, battery alarm.
PANEL_DRAW = {
    "RN3180": (95, 160, 160, 95, 160),
    "RN4340SS": (140, 230, 230, 140, 230), "RN4340H": (140, 230, 230, 140, 230),
    "RN4448SS": (165, 270, 270, 165, 270), "RN4448H": (165, 270, 270, 165, 270),
    "RN4460SS": (190, 310, 310, 190, 310), "RN4460H": (190, 310, 310, 190, 310),
    "RN4460-EVSSS": (240, 420, 420, 240, 420), "RN4460-EVSH": (240, 420, 420, 240, 420),
    "KL-7030RT": (85, 150, 150, 85, 150), "KL-7240RTVS": (130, 240, 240, 130, 240),
    "KL-7680": (210, 340, 330, 210, 340),
    "QV-2": (60, 110, 110, 60, 110), "QV-4": (75, 135, 135, 75, 135),
    "QV-2704": (90, 160, 160, 90, 160), "KL-7RT-3": (80, 145, 145, 80, 145),
    "KL-12RT-7": (120, 220, 220, 120, 220),
}

PANEL_DESCRIPTION = {
    "RN3180": "3180 Intelligent Control Panel, 1 SLC loop, 2 configurable circuits",
    "RN4340SS": "4340 Intelligent Control Panel, QV device protocol",
    "RN4340H": "4340 Intelligent Control Panel, PX device protocol",
    "RN4448SS": "4448 Intelligent Control Panel, QV device protocol",
    "RN4448H": "4448 Intelligent Control Panel, PX device protocol",
    "RN4460SS": "4460 Intelligent Control Panel, QV device protocol",
    "RN4460H": "4460 Intelligent Control Panel, PX device protocol",
    "RN4460-EVSSS": "4460-EVS Intelligent Control Panel with Emergency Voice, QV device protocol",
    "RN4460-EVSH": "4460-EVS Intelligent Control Panel with Emergency Voice, PX device protocol",
    "KL-7030RT": "KL-7030RT Compact Intelligent Control Panel, 50 points",
    "KL-7240RTVS": "KL-7240RTVS Intelligent Control Panel, 198 points",
    "KL-7680": "KL-7680 Intelligent Control Panel, 636 points, filtered supply",
    "QV-2": "QV-2 Two-Zone Conventional Control Panel, 12 V",
    "QV-4": "QV-4 Four-Zone Conventional Control Panel",
    "QV-2704": "QV-2704 Four-Zone Conventional Control Panel with Door-Holder Circuit",
    "KL-7RT-3": "KL-7RT-3 Three-Zone Conventional Control Panel with DACT",
    "KL-12RT-7": "KL-12RT-7 Twelve-Zone Conventional Control Panel with DACT",
}

WIZARD = "Panel Zoredoduv Wizard"

# Entries of the panel list, in list order: (PanelType, Name, PicID, description, information).
PANEL_LIST = [
    ("Intelligent", WIZARD, "question", "Let the wizard choose an intelligent panel",
     "Panel Wizard, Answer four questions about points and NAC power, The wizard recommends a panel and builds the project"),
    ("Intelligent", "3180", "panelRN3180", "3180 Intelligent Control Panel",
     "3180 Intelligent Panel, One SLC loop of 99 devices and 99 modules, Two configurable circuits, 3 A power supply"),
    ("Intelligent", "4340", "panelRN4340", "4340 Intelligent Control Panel",
     "4340 Intelligent Panel, QV or PX device protocol, Two configurable circuits, Optional second SLC loop"),
    ("Intelligent", "4448", "panelRN4448", "4448 Intelligent Control Panel",
     "4448 Intelligent Panel, QV or PX device protocol, Four configurable circuits, 5 A power supply"),
    ("Intelligent", "4460", "panelRN4460", "4460 Intelligent Control Panel",
     "4460 Intelligent Panel, QV or PX device protocol, Six configurable circuits, Up to four SLC loops, Optional integrated emergency voice"),
    ("Conventional", WIZARD, "question", "Let the wizard choose a conventional panel",
     "Panel Wizard, Answer questions about zones and NAC power, The wizard recommends a panel and builds the project"),
    ("Conventional", "QV-2", "panel2", "QV-2 Two-Zone Conventional Panel",
     "QV-2 Conventional Panel, Two initiating zones, One NAC circuit, 12 V system"),
    ("Conventional", "QV-4", "panel4", "QV-4 Four-Zone Conventional Panel",
     "QV-4 Conventional Panel, Four initiating zones, Two NAC circuits, Transformer option for 6 A"),
    ("Conventional", "QV-2704", "panelQV2704", "QV-2704 Four-Zone Conventional Panel",
     "QV-2704 Conventional Panel, Four initiating zones, Two NAC circuits, Door-holder circuit"),
    ("Conventional", "KL-7RT-3", "panel4", "KL-7RT-3 Three-Zone Conventional Panel with DACT",
     "KL-7RT-3 Conventional Panel, Three initiating zones, Three NAC circuits, Built-in DACT"),
    ("Conventional", "KL-12RT-7", "panel4", "KL-12RT-7 Twelve-Zone Conventional Panel with DACT",
     "KL-12RT-7 Conventional Panel, Twelve initiating zones, Four NAC circuits, SBUS and CELL-BUS"),
]

# Pictures the new-project and protocol dialogs show under their keys.
DIALOG_PICTURE_KEYS = ["panel2", "panel4", "panelQV2704", "panelRN4340", "panelRN4448",
                       "panelRN3180", "panelRN4460", "question", "panel3180", "panel4340",
                       "panel4448", "panel4460", "panel4460-EVS"]


def voltage_of(panel):
    return TEMPLATES[panel]["voltage"]


def is_intelligent(panel):
    return panel in INTELLIGENT
