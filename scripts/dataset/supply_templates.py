"""Templates of the power supplies and voice systems of the catalogue."""

from xml.sax.saxutils import escape

from catalogue_model import fmt

# NAC arrangements of NAC-expander mode: CircuitConfigID -> number of NACs
# (four Class B, two Class A, one Class A and two Class B).
NAC_ARRANGEMENTS = {0: 4, 1: 2, 2: 3}
AUX_KINDS = {0: "Constant-Power", 1: "Door-Holder"}


class Supply:
    def __init__(self, model, capacity, option_style, nac_max, custom_circuits=None, custom_style=None,
                 aux=False, extra=None, initial_draw=0.05):
        self.model = model
        self.capacity = capacity
        self.option_style = option_style
        self.nac_max = nac_max
        self.custom_circuits = custom_circuits
        self.custom_style = custom_style
        self.aux = aux
        self.extra = extra or []   # circuits every configuration brings after the others
        self.initial_draw = initial_draw

    def modes(self):
        return {"0": [0], "1": [0, 1], "2": [1]}.get(self.option_style, [0, 1])

    def custom_count(self):
        # Circuits 1 to 4 are always rewritten in custom mode, 5 and 6 only
        # when their frames are shown.
        n = int(self.custom_circuits or 6)
        return 6 if n < 1 or n > 5 else max(4, n)

    def config_types(self):
        for mode in self.modes():
            configs = sorted(NAC_ARRANGEMENTS) if mode == 0 else [0]
            for config in configs:
                for aux in ([0, 1] if self.aux else [None]):
                    if mode == 0:
                        circuits = [("NAC", self.nac_max)] * NAC_ARRANGEMENTS[config]
                    else:
                        circuits = [("NAC", self.nac_max)] * self.custom_count()
                    if aux is not None:
                        circuits = circuits + [(AUX_KINDS[aux], 1.0)]
                    yield mode, config, aux, circuits + self.extra

    def xml(self):
        attrs = 'OptionStyle="%s"' % self.option_style
        if self.custom_circuits is not None:
            attrs += ' CustomCircuits="%s"' % self.custom_circuits
        if self.custom_style is not None:
            attrs += ' CustomCircuitStyle="%s"' % self.custom_style
        attrs += ' InitialDraw="%s"' % fmt(self.initial_draw)
        out = ['<?xml version="1.0" encoding="UTF-8"?>\n<PowerSource %s>\n' % attrs]
        for mode, config, aux, circuits in self.config_types():
            # The capacity is read as the first attribute, whatever its name.
            a = 'Capacity="%s" ModeID="%d" CircuitConfigID="%d"' % (fmt(self.capacity), mode, config)
            if aux is not None:
                a += ' AuxCircuitID="%d"' % aux
            out.append("  <ConfigType %s>\n" % a)
            for kind, cmax in circuits:
                out.append('    <Circuit cMax="%s">%s</Circuit>\n' % (fmt(cmax), escape(kind)))
            out.append("  </ConfigType>\n")
        out.append("</PowerSource>\n")
        return "".join(out)


class Voice:
    """A voice system: speaker circuits by mode (zone cards) and wire style."""

    def __init__(self, model, watts, circuits_by_mode, watts_by_mode=None):
        self.model = model
        self.watts = watts
        self.circuits_by_mode = circuits_by_mode   # mode -> Class B speaker circuits
        self.watts_by_mode = watts_by_mode or {}

    def xml(self):
        out = ['<?xml version="1.0" encoding="UTF-8"?>\n<PowerSource InitialDraw="0">\n']
        for mode, class_b in sorted(self.circuits_by_mode.items()):
            watts = self.watts_by_mode.get(mode, self.watts)
            for wire, count in [(0, class_b), (1, max(1, class_b // 2))]:
                out.append('  <ConfigType Capacity="%s" ModeID="%d" CircuitConfigID="%d">\n'
                           % (fmt(watts), mode, wire))
                for _ in range(count):
                    out.append('    <Circuit cMax="%s">Speaker</Circuit>\n' % fmt(round(watts / count, 3)))
                out.append("  </ConfigType>\n")
        out.append("</PowerSource>\n")
        return "".join(out)


SUPPLIES = [
    Supply("2870", 4.0, "0", 2.0),
    Supply("2871", 6.0, "1", 2.5, custom_circuits="4", custom_style="111111", aux=True),
    Supply("2872", 8.0, "2", 3.0, custom_circuits="3", custom_style="001111"),
    Supply("2879", 10.0, "0", 3.0, aux=True, initial_draw=0.07),
    Supply("3135XL", 6.0, "1", 2.5, custom_circuits="6", custom_style="111111",
           extra=[("SBUS", 1.0)], initial_draw=0.08),
    Supply("GRPS-24QS6", 6.0, "0", 2.5),
    Supply("GRPS-24QS8", 8.0, "1", 2.5, custom_circuits="5", custom_style="110101"),
]

VOICES = [
    Voice("QVE-260", 60, {0: 2, 1: 4, 2: 6}),
    Voice("QVE-260-ZN4", 60, {0: 2, 1: 4}),
    Voice("QVE-260-ZN6", 60, {0: 2, 2: 6}),
    Voice("EVS-45W", 45, {0: 2, 1: 4}),
    # 50 W with a 50 W backup amplifier, or 100 W without backup.
    Voice("EVS-90W", 100, {0: 2, 1: 4}, watts_by_mode={0: 50, 1: 100}),
    Voice("EVS-115W", 115, {0: 2, 1: 4}),
    Voice("QVE-130/70", 130, {0: 2, 1: 4, 2: 6}),
    Voice("QVE-120", 120, {0: 2}),
]


def file_name(model):
    return model.replace("/", "_") + ".xml"
