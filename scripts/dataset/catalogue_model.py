"""Building blocks of catalogue entries and their XML form.

The program reads several children and attributes of a catalogue entry by
position, so the writer below always emits them in one fixed order:
  attributes  PartNumber, Picture, Category, then the optional ones;
  children    description, DataSheet, VType, MFG, Compatible, CurrentDraw,
              OptionalEquipment, Notes, Warning, ErrorCheck, Circuit.
"""

from xml.sax.saxutils import escape, quoteattr

import panels as P

# Candela key by selector index.
CANDELA_KEYS = ["15", "1575", "30", "60", "75", "95", "110", "115", "135", "150", "177", "185"]
# Strobe alarm current at 24 V, unfiltered supply (mA), by candela key.
STROBE_MA = {"15": 45, "1575": 62, "30": 70, "60": 110, "75": 130, "95": 155, "110": 170,
             "115": 180, "135": 200, "150": 220, "177": 245, "185": 255}
# Watt tap index -> watts.
TAP_VALUES = ["0.125", "0.25", "0.5", "0.75", "1", "2", "4", "8"]

# Placement flag positions of the Circuit element (names are for the reader only).
FLAG_NAMES = ["Panel", "NAC", "Speaker", "SLC", "Resettable", "DoorHolder", "ConstantPower",
              "TwoWire", "FourWire", "SBUS", "CellBus"]


def fmt(value):
    """Decimal text with a point and no needless zeros."""
    if isinstance(value, str):
        return value
    text = ("%.3f" % value).rstrip("0").rstrip(".")
    return text if text else "0"


class Draw:
    """One draw set: five currents in mA for one voltage (and candela)."""

    def __init__(self, voltage, values, candela=None, secondary=False, empty_candela=False):
        self.voltage = voltage
        self.values = values
        self.candela = candela
        self.secondary = secondary
        self.empty_candela = empty_candela

    def xml(self, indent):
        attrs = 'Voltage="%d"' % self.voltage
        if self.candela is not None:
            attrs += ' Candela="%s" CandelaIndex="%d"' % (self.candela, CANDELA_KEYS.index(self.candela))
        elif self.empty_candela:
            attrs += ' Candela=""'
        if self.secondary:
            attrs += ' SecondaryDraw="True"'
        names = ["ACStandby", "ACAlarm", "ACAlarmFiltered", "BatteryStandby", "BatteryAlarm"]
        kids = "".join("<%s>%s</%s>" % (n, fmt(v), n) for n, v in zip(names, self.values))
        return "%s<Group %s>%s</Group>\n" % (indent, attrs, kids)


def plain_draw(standby, alarm, filtered=None, batt_standby=None, batt_alarm=None):
    """Five currents of a part without candela sets, the same on every voltage."""
    filtered = alarm if filtered is None else filtered
    batt_standby = standby if batt_standby is None else batt_standby
    batt_alarm = alarm if batt_alarm is None else batt_alarm
    return (standby, alarm, filtered, batt_standby, batt_alarm)


def strobe_values(key, voltage, extra_ma=0):
    """Currents of a strobe rating; a 12 V system draws about twice the current."""
    alarm = STROBE_MA[key] + extra_ma
    if voltage == 12:
        alarm = round(alarm * 1.9)
    filtered = round(alarm * 0.82)
    return (0, alarm, filtered, 0, filtered)


class Option:
    def __init__(self, part, additional=False, required=False, must_add_one=False,
                 have_just_one=False, slot=None):
        self.part = part
        self.additional = additional
        self.required = required
        self.must_add_one = must_add_one
        self.have_just_one = have_just_one
        self.slot = slot

    def xml(self, indent):
        # The first attribute hides an option when it reads "Additional"; a
        # second attribute named Required pre-ticks the option.
        attrs = 'Type="%s"' % ("Additional" if self.additional else "Standard")
        if self.required:
            attrs += ' Required="True"'
        if self.slot is not None:
            attrs += ' Slot="%s"' % self.slot
        if self.must_add_one:
            attrs += ' MustAddOne="True"'
        if self.have_just_one:
            attrs += ' HaveJustOne="True"'
        return "%s<Option %s>%s</Option>\n" % (indent, attrs, escape(self.part))


class Rule:
    """One ErrorCheck child; attrs is an ordered list of (name, value)."""

    def __init__(self, text, *attrs):
        self.text = text
        self.attrs = list(attrs)

    def xml(self, indent):
        attrs = " ".join("%s=%s" % (n, quoteattr(v)) for n, v in self.attrs)
        return "%s<Rule %s>%s</Rule>\n" % (indent, attrs, escape(self.text))


class Part:
    def __init__(self, number, picture, category, description, vtype, compatible, draw=None,
                 mfg="Veltrace", vdescription=None, base_dependant=False, discontinued=False,
                 max_per_panel=None, lock_edit_qty=False, max_circuit=None, max_circuit_mod=None,
                 show_draw=True, devices=None, modules=None, single_draw_attribute=False,
                 candela=None, candela_extra=0, taps=None, secondary=None, options=None,
                 error_msg=None, notes="", warning=None, rules=None, flags=None, needed=None,
                 datasheet=None, webpath=True, draw_by_voltage=None):
        self.number = number
        self.picture = picture
        self.category = category
        self.description = description
        self.vtype = vtype
        self.compatible = list(compatible)
        self.draw = draw
        self.mfg = mfg
        self.vdescription = vdescription
        self.base_dependant = base_dependant
        self.discontinued = discontinued
        self.max_per_panel = max_per_panel
        self.lock_edit_qty = lock_edit_qty
        self.max_circuit = max_circuit
        self.max_circuit_mod = max_circuit_mod
        self.show_draw = show_draw
        self.devices = devices
        self.modules = modules
        self.single_draw_attribute = single_draw_attribute
        self.candela = candela or []
        self.candela_extra = candela_extra
        self.taps = taps
        self.secondary = secondary
        self.options = options or []
        self.error_msg = error_msg
        self.notes = notes
        self.warning = warning
        self.rules = rules or []
        self.flags = set(flags or [])
        self.needed = needed
        self.datasheet = ("DS-" + number.replace("/", "-")) if datasheet is None else datasheet
        self.webpath = webpath
        self.draw_by_voltage = draw_by_voltage

    def voltages(self):
        return sorted({P.voltage_of(p) for p in self.compatible}, reverse=True)

    def draw_sets(self):
        sets = []
        for v in self.voltages():
            if self.candela:
                for key in self.candela:
                    sets.append(Draw(v, strobe_values(key, v, self.candela_extra), candela=key))
            elif self.draw is not None:
                values = self.draw_by_voltage(v) if self.draw_by_voltage else self.draw
                sets.append(Draw(v, values, empty_candela=self.taps is not None))
            if self.secondary is not None:
                sets.append(Draw(v, self.secondary, secondary=True))
        return sets

    def xml(self):
        a = 'PartNumber=%s Picture=%s Category=%s' % (
            quoteattr(self.number), quoteattr(self.picture), quoteattr(self.category))
        if self.discontinued:
            a += ' Discontinued="True"'
        if self.max_per_panel is not None:
            a += ' Max="%d"' % self.max_per_panel
        if self.lock_edit_qty:
            a += ' LockEditQty="True"'
        if self.max_circuit is not None:
            a += ' MaxCircuit="%d"' % self.max_circuit
        if self.max_circuit_mod is not None:
            a += ' MaxCircuitMod="%d"' % self.max_circuit_mod
        i1, i2, i3 = "    ", "      ", "        "
        out = ["  <PartObject %s>\n" % a]
        out.append("%s<Description>%s</Description>\n" % (i1, escape(self.description)))
        if not self.datasheet:
            out.append("%s<DataSheet></DataSheet>\n" % i1)
        elif self.webpath:
            url = "https://datasheets.veltrace.example/pdf/%s.pdf" % self.datasheet
            out.append("%s<DataSheet WebPath=%s>%s</DataSheet>\n" % (i1, quoteattr(url), escape(self.datasheet)))
        else:
            out.append("%s<DataSheet>%s</DataSheet>\n" % (i1, escape(self.datasheet)))
        v = 'ID="%s"' % self.vtype
        if self.vdescription:
            v += ' Description=%s' % quoteattr(self.vdescription)
        if self.base_dependant:
            v += ' BaseDependant="True"'
        out.append("%s<VType %s/>\n" % (i1, v))
        out.append("%s<MFG>%s</MFG>\n" % (i1, escape(self.mfg)))
        out.append("%s<Compatible>" % i1)
        out.append("".join("<%s>True</%s>" % (p, p) for p in self.compatible))
        out.append("</Compatible>\n")
        # CurrentDraw: the first attribute says whether there is a draw to show;
        # with a single attribute the part takes no SLC addresses.
        cd = 'Show="%s"' % ("True" if self.show_draw else "False")
        if not self.single_draw_attribute:
            cd += ' Devices="%s" Modules="%s"' % (self.devices if self.devices is not None else "0",
                                                  self.modules if self.modules is not None else "0")
        out.append("%s<CurrentDraw %s>\n" % (i1, cd))
        for s in self.draw_sets():
            out.append(s.xml(i2))
        if self.taps is not None:
            out.append("%s<SpeakerTaps>\n" % i2)
            for index, value in self.taps:
                out.append('%s<WattTap Index="%d" Value="%s"/>\n' % (i3, index, value))
            out.append("%s</SpeakerTaps>\n" % i2)
        out.append("%s</CurrentDraw>\n" % i1)
        oe = "" if self.error_msg is None else " ErrorMsg=%s" % quoteattr(self.error_msg)
        if self.options:
            out.append("%s<OptionalEquipment%s>\n" % (i1, oe))
            for o in self.options:
                out.append(o.xml(i2))
            out.append("%s</OptionalEquipment>\n" % i1)
        else:
            out.append("%s<OptionalEquipment%s/>\n" % (i1, oe))
        out.append("%s<Notes>%s</Notes>\n" % (i1, escape(self.notes)))
        if self.warning is not None:
            show, kind, text = self.warning
            out.append('%s<Warning><Message Show="%s" MsgType="%s">%s</Message></Warning>\n'
                       % (i1, show, kind, escape(text)))
        if self.rules:
            out.append("%s<ErrorCheck>\n" % i1)
            for r in self.rules:
                out.append(r.xml(i2))
            out.append("%s</ErrorCheck>\n" % i1)
        out.append("%s<Circuit>" % i1)
        for pos, name in enumerate(FLAG_NAMES):
            value = "True" if name in self.flags else "False"
            if name == "SBUS" and self.needed:
                out.append('<%s Needed="%s">%s</%s>' % (name, self.needed, value, name))
            else:
                out.append("<%s>%s</%s>" % (name, value, name))
        out.append("</Circuit>\n")
        out.append("  </PartObject>\n")
        return "".join(out)
