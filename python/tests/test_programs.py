"""Every computation against the program that prints it: the program runs
headless on the demo drive, its page is parsed, and each printed figure must
be the module's single rounded as the program's template rounds it.  Stored
records are compared as the exact singles they hold."""

import numpy as np
import pytest

import tessera
from conftest import printed


def numbers(text):
    """The numbers of a printed line; an overflowing field keeps its "%"."""
    return [float(t.lstrip("%")) for t in text.split()]


def assert_printed(values, texts, decimals, what):
    assert len(values) == len(texts), what
    for value, text in zip(values, texts):
        assert float(printed(value, decimals)) == text, f"{what}: {value} printed as {text}"


def test_formula_is_the_formula_program_page(run_program, demo):
    pages = run_program("kvoxynrm", "RMINERALS.DAT<ENTER>A<ENTER>4<ENTER>YY <ESC>").pages()[:-1]
    analyses = tessera.read(demo / "MINERALS.DAT")
    f = tessera.formula(analyses, oxygens=4)
    assert len(pages) == len(f) == 13
    atoms = tessera._core.formula_table()["figures"][:24]
    for i, page in enumerate(pages):
        page = page[1:] if page[0] == "" else page  # the line end after the form feed
        assert page[0].rstrip() == "SAMPLE NO.:   " + f["sample"][i]
        lines = [l for l in page if len(l) > 30 and l[25:].split() and l[25:].split()[0] in atoms]
        assert [l[25:].split()[0] for l in lines] == atoms
        assert_printed(f.loc[i, atoms], [float(l[25:].split()[1]) for l in lines], 3, f["sample"][i])
        totals = {l.split()[0]: float(l.split()[1]) for l in page if l.startswith(("TOTAL", "O=F", "O=CL"))}
        assert_printed(f.loc[i, ["TOTAL", "O=F", "O=CL", "TOTa"]],
                       [totals["TOTAL"], totals["O=F"], totals["O=CL"], totals["TOTALa"]], 3, f["sample"][i])


def test_feldspar_end_members_are_the_stored_records(run_program, demo):
    run_program("kvtwofsp", "RE FELDSPAR.DAT<ENTER>A<ENTER>YY <ENTER><ENTER><ESC>")
    stored = tessera.read(demo / "FELDSPAR.FEM")
    ours = tessera.stored(tessera.feldspar(tessera.read(demo / "FELDSPAR.DAT")))
    for label in tessera.STORED["FEM"]:
        assert ours[label].tolist() == stored[label].tolist(), label
    tessera.write(ours, demo / "OURS.FEM")
    assert (demo / "OURS.FEM").read_bytes() == (demo / "FELDSPAR.FEM").read_bytes()


def test_thermometry_is_the_thermometry_report(run_program, demo):
    lines = run_program("kvtwofsp", "RT1<ENTER>FSPPAIRS.DAT<ENTER>A<ENTER>YY <ESC>").lines()
    pairs = tessera.read(demo / "FSPPAIRS.DAT")
    f = tessera.feldspar(pairs)
    t = tessera.thermometry(pairs, kbar=1)
    starts = [k for k, l in enumerate(lines) if l.startswith("SAMPLE ")]
    assert len(starts) == len(t) > 0
    for i, k in enumerate(starts):
        report = lines[k:k + 32]
        for row, element in zip(report[4:11], ["SI", "AL", "FE", "CA", "NA", "K", "BA"]):
            assert_printed([f[element + "A"][i], f[element + "K"][i]],
                           [float(row[:22].split()[2]), float(row[32:].split()[2])], 3, element)
        percents = {l[:3]: numbers(l[3:]) for l in report if l.startswith("%")}
        for member in ("%AN", "%AB", "%OR", "%CS"):
            assert_printed([f[member + "A"][i], f[member + "K"][i]], percents[member], 2, member)
        temps = {l[:10]: float(l.split("TEMP.=")[1].split()[0]) for l in report if "TEMP.=" in l}
        assert_printed([t["price"][i], t["haselton"][i], t["whitney_stormer"][i], t["fuhrman_lindsley"][i]],
                       [temps["PRICE(1985"], temps["HASELTON E"], temps["WHITNEY AN"], temps["FUHRMAN AN"]], 1, "T")
        fl = next(l for l in report if l.startswith("FUHRMAN"))
        assert_printed([t["sum_of_differences"][i]], [float(fl.split("DIFFERENCES=")[1])], 1, "sum")
        plag = next(l for l in report if l.strip().startswith("PLAGIOCLASE") and "0." in l)
        kfs = next(l for l in report if "POTASSIUM FELDSPAR" in l)
        assert_printed(t.loc[i, ["an_plagioclase", "ab_plagioclase", "or_plagioclase"]], numbers(plag[40:]), 3, "x")
        assert_printed(t.loc[i, ["an_k_feldspar", "ab_k_feldspar", "or_k_feldspar"]], numbers(kfs[40:]), 3, "x")
        assert t["poor_fit"][i] == any(l.startswith("FAILED TO CONVERGE") for l in report)


IRON_RUNS = [
    # keys after the batch message, the settings, the target file's name
    ("NTTY<ENTER><ENTER>", dict(rule="TiO2", normalize=True)),
    ("NR.8<ENTER>PN<ENTER><ENTER>", dict(rule="ratio", ratio=0.8, partitioned=True)),
]


@pytest.mark.parametrize("keys, settings", IRON_RUNS)
def test_iron_partition_is_the_printed_table_and_the_stored_records(run_program, demo, keys, settings):
    lines = run_program("kvironox", f"RMAJORS.DAT<ENTER>A<ENTER>YY {keys}<ESC>").lines()
    majors = tessera.read(demo / "MAJORS.DAT")
    r = tessera.iron_partition(majors, **settings)
    rows = [l for l in lines if l[:12].rstrip() in set(r["sample"])]
    assert len(rows) == len(r) == 5
    for i, line in enumerate(rows):
        cells = line[12:].split()
        if cells[1] in ("NA", "BDL"):
            assert r["flag"][i] == cells.pop(1)
            cells.insert(1, "0")
        figures = ["total_iron", "analysed_feo", "computed_fe2o3", "analysed_total", "FEO", "FE2O3", "total"]
        assert_printed(r.loc[i, figures], [float(c) for c in cells[:7]], 2, r["sample"][i])
        assert_printed(r.loc[i, ["K_ppm", "TI_ppm"]], [float(c) for c in cells[7:]], 0, r["sample"][i])
    stored = tessera.read(demo / "MAJORS.WRM")
    tessera.write(tessera.stored(r), demo / "OURS.WRM")
    assert (demo / "OURS.WRM").read_bytes() == (demo / "MAJORS.WRM").read_bytes()
    assert len(stored) == 5


def test_anhydrous_is_the_stored_recalculation(run_program, demo):
    run_program("kvironox", "RMAJORS.DAT<ENTER>A<ENTER>YY Y<ENTER><ENTER><ESC>")
    ours = tessera.stored(tessera.anhydrous(tessera.read(demo / "MAJORS.DAT")))
    tessera.write(ours, demo / "OURS.WRM")
    assert (demo / "OURS.WRM").read_bytes() == (demo / "MAJORS.WRM").read_bytes()


def test_correlation_is_the_printed_matrix(run_program, demo):
    lines = run_program("kvmatrix", "RMAJORS.DAT<ENTER>A<ENTER>YY <ESC>").lines()
    majors = tessera.read(demo / "MAJORS.DAT")
    r = tessera.correlation(majors)
    assert r.attrs["analyses"] == 5
    printed_rows = {l.split()[0]: numbers(l[9:]) for l in lines if l.startswith("   ") and l[9:].split()
                    and l[9:].split()[0].lstrip("-").replace(".", "").isdigit()}
    for label in r.index:
        values = [-10.0 if np.isnan(v) else v for v in r.loc[label]]
        assert_printed(values, printed_rows[label], 3, label)


def table_rows(lines, title, count):
    """The `count` rows under the title line of a printed table: name, numbers."""
    k = next(k for k, l in enumerate(lines) if l.strip() == title)
    return [(l[:12].rstrip(), numbers(l[12:])) for l in lines[k + 2:k + 2 + count]]


@pytest.mark.parametrize("program, display", [("kvlanthe", "EGA"), ("kvlanthc", "CGA")])
def test_ree_is_the_rare_earth_tables_and_its_diagram(run_program, demo, program, display):
    run = run_program(program, " RGYREE.DAT<ENTER>A<ENTER>YY  <ESC>")
    lines = run.lines()
    analyses = tessera.read(demo / "REE.DAT")
    r = tessera.ree(analyses)
    symbols = tessera._core.ree_table()["figures"][:13]
    abundances = table_rows(lines, "RARE EARTH ELEMENT ABUNDANCES IN PPM", len(r))
    normalized = table_rows(lines, "CHONDRITE NORMALIZED VALUES", len(r))
    for i in range(len(r)):
        assert normalized[i][0] == r["sample"][i]
        # A marker is NaN here and "0.00" on the page: it is no abundance.
        values = np.nan_to_num(r.loc[i, symbols].to_numpy(dtype=np.float32), nan=0.0)
        assert_printed(list(values) + [r["CN LA/LU"][i]], normalized[i][1], 2, r["sample"][i])
        assert_printed([r["SUM REE"][i]], abundances[i][1][-1:], 3, r["sample"][i])
    diagram = tessera.ree_diagram(analyses, display=display)
    assert (diagram.png(), diagram.svg()) == (run.picture(1), run.picture(1, "svg"))


@pytest.mark.parametrize("program, display", [("kvmulteg", "EGA"), ("kvmultcg", "CGA")])
def test_spider_is_the_multi_element_tables_and_its_diagram(run_program, demo, program, display):
    run = run_program(program, " RGSPIDER.DAT<ENTER>A<ENTER>YY  <ESC>")
    lines = run.lines()
    analyses = tessera.read(demo / "SPIDER.DAT")
    normalized, ppm = tessera.spider(analyses), tessera.spider(analyses, values="ppm")
    symbols = tessera._core.spider_table()["figures"][:19]
    # The abundance table's templates: "#####" for K and Ti, "####" for P, "##.##" for Tb, "###.#" else.
    places = [{"K": 0, "P": 0, "TI": 0, "TB": 2}.get(s, 1) for s in symbols]
    abundances = table_rows(lines, "ELEMENTAL ABUNDANCES IN PPM", len(ppm))
    table = table_rows(lines, "CHONDRITE NORMALIZED VALUES", len(normalized))
    for i in range(len(normalized)):
        values = np.nan_to_num(normalized.loc[i, symbols].to_numpy(dtype=np.float32), nan=0.0)
        assert_printed(values, table[i][1], 1, normalized["sample"][i])
        amounts = np.nan_to_num(ppm.loc[i, symbols].to_numpy(dtype=np.float32), nan=0.0)
        for value, text, decimals in zip(amounts, abundances[i][1], places):
            assert float(printed(value, decimals)) == text
    diagram = tessera.spider_diagram(analyses, display=display)
    assert (diagram.png(), diagram.svg()) == (run.picture(1), run.picture(1, "svg"))


def plain(value):
    """A single in the plain number form's seven significant digits,
    correctly rounded from its exact value."""
    return float(f"{float(value):.6e}")


@pytest.mark.parametrize("iron", [True, False])
def test_garnet_is_the_garnet_page_and_the_stored_end_members(run_program, demo, iron):
    answer = "Y" if iron else "N"
    pages = run_program("kvpyrals", f"R{answer}YGARNETS.DAT<ENTER>A<ENTER>YY <ENTER><ENTER><ESC>").pages()[:-1]
    garnets = tessera.read(demo / "GARNETS.DAT")
    g = tessera.garnet(garnets, iron=iron)
    assert len(pages) == len(g) == 2
    cations = ["SI", "AL", "TI", "CR", "FE3", "FE2", "MN", "MG", "CA"]
    for i, page in enumerate(pages):
        page = [l for l in page if l != ""]
        message = None if g["iron"][i] in ("balanced", "not computed") else g["iron"][i]
        assert page[0] == (message or "SAMPLE NO.: " + garnets["sample"][i].ljust(12))
        start = next(k for k, l in enumerate(page) if l.startswith("SIO2"))
        block = page[start:start + 9]
        assert_printed(g.loc[i, cations], [float(l[37:].split()[1]) for l in block], 3, g["sample"][i])
        if iron:
            assert_printed(g.loc[i, ["FE2O3", "FEO"]], [float(block[4][14:30]), float(block[5][14:30])], 3, "iron")
        else:
            assert g["iron"][i] == "not computed" and block[4][14:30].strip() == ""
            assert (g["FE2O3"][i], g["FEO"][i]) == (garnets["FE2O3"][i], garnets["FEO"][i])
        total = next(l for l in page if l.startswith("TOTAL"))
        assert_printed(g.loc[i, ["TOTAL", "TOTC", "SUM"]], numbers(total[5:]), 3, "totals")
        percents = next(l for l in page if l.startswith("END MEMBER PERCENTS:"))
        assert_printed(g.loc[i, ["%UVA", "%AND", "%PYR", "%SPE", "%GRO", "%ALM", "%SUM"]], numbers(percents[21:]), 2,
                       "end members")
    tessera.write(tessera.stored(g), demo / "OURS.GEM")
    assert (demo / "OURS.GEM").read_bytes() == (demo / "GARNETS.GEM").read_bytes()


def test_mica_is_the_mica_page_and_the_stored_cations(run_program, demo):
    pages = run_program("kvlayers", "RYMICAS.DAT<ENTER>A<ENTER>YY <ENTER><ENTER><ESC>").pages()[:-1]
    micas = tessera.read(demo / "MICAS.DAT")
    m = tessera.mica(micas)
    assert len(pages) == len(m) == 2
    for i, page in enumerate(pages):
        pairs = [l[25:].split() for l in page if len(l) > 28]
        atoms = {p[0]: float(p[1]) for p in pairs if len(p) == 2 and p[0].isalnum() and p[1][-1].isdigit()}
        # "AL6" is printed for the tetrahedral, "AL4" for the octahedral aluminium.
        atoms["ALIV"], atoms["ALVI"] = atoms.pop("AL6"), atoms.pop("AL4")
        assert len(atoms) == 23
        assert_printed(m.loc[i, list(atoms)], list(atoms.values()), 3, m["sample"][i])
        stats = [l for l in page if "OCCUPANCY" in l or "CHARGE" in l]
        printed_stats = [float(t) for l in stats for t in l.replace("= -", "= ").split() if t[-1].isdigit()]
        assert_printed(m.loc[i, ["tetrahedral_occupancy", "tetrahedral_charge", "octahedral_occupancy",
                                 "octahedral_charge", "interlayer_occupancy", "composite_charge",
                                 "interlayer_charge"]], printed_stats, 4, "half cell")
        k = next(k for k, l in enumerate(page) if l.startswith("(AL4"))
        assert_printed(m.loc[i, ["h_ALVI", "h_TI", "h_FE3", "h_FE2", "h_MG", "h_MN", "h_LI", "h_ZN", "h_SN"]],
                       numbers(page[k + 1]), 3, "octahedral formula")
        layer = numbers(page[k + 4])
        assert layer[2:4] == [10, 2]
        assert_printed(m.loc[i, ["h_SI", "h_ALIV", "h_K", "h_NA", "h_CA", "h_RB", "h_CS", "h_BA", "h_SR"]],
                       layer[:2] + layer[4:], 3, "layer formula")
        ratio = next(l for l in page if "REPLACEMENT RATIO" in l)
        if ratio.startswith("IMPOSSIBLE"):
            assert np.isnan(m["li_al_ratio"][i])
        else:
            assert_printed([m["li_al_ratio"][i]], numbers(ratio.split("=")[1]), 2, "Li-Al")
    tessera.write(tessera.stored(m), demo / "OURS.CAT")
    assert (demo / "OURS.CAT").read_bytes() == (demo / "MICAS.CAT").read_bytes()


def test_projection_is_the_printed_blocks_and_its_diagram(run_program, demo):
    run = run_program("kvprojec", " RBASALTS.DAT<ENTER>A<ENTER>YY <ENTER><ENTER>10<ENTER><ENTER><ENTER><ENTER>"
                                  "<ENTER><ENTER><ENTER><ENTER> <ESC>")
    lines = run.lines()
    basalts = tessera.read(demo / "BASALTS.DAT")
    olivine = [0, 10, 0, 0, 0]
    p = tessera.projection(basalts, olivine=olivine)
    sums = [float(l[3:]) for l in lines if l.startswith("SUM")]
    assert sums == [plain(v) for v in p["SUM"]]
    ternary = {key: [float(l.split("=")[1]) for l in lines if l.startswith(key)] for key in ("DI (", "OL (", "SIL (")}
    kept = p["kind"] == "ternary"
    for key, column in (("DI (", "DI_TERN"), ("OL (", "OL_TERN"), ("SIL (", "SIL_TERN")):
        assert ternary[key] == [plain(v) for v in p.loc[kept, column]]
    assert list(p["kind"][~kept]) == ["DI < 0, CHECK ANALYSIS"]
    assert "DI < 0, CHECK ANALYSIS" in lines
    diagram = tessera.projection_diagram(basalts, olivine=olivine)
    assert (diagram.png(), diagram.svg()) == (run.picture(1), run.picture(1, "svg"))


def test_early_late_is_the_diagram_of_the_program(run_program, demo):
    run = run_program("kvearlat", " REARLYLAT.DAT<ENTER>A<ENTER>Y X<DOWN><DOWN>X<ESC> <ESC>")
    rocks = tessera.read(demo / "EARLYLAT.DAT").set_index("sample")
    # The picking starts on the second record, W-2; two rows down is AGV-2.
    diagram = tessera.early_late_diagram(rocks.loc["W-2"], rocks.loc["AGV-2"])
    assert (diagram.png(), diagram.svg()) == (run.picture(1), run.picture(1, "svg"))
    bars = tessera.early_late(rocks.loc["W-2"], rocks.loc["AGV-2"]).iloc[0]
    f32 = np.float32
    assert bars["MG"] == f32(rocks.loc["W-2", "MGO"]) / f32(rocks.loc["AGV-2", "MGO"]) - f32(1)
    marked = tessera.markers(tessera.read(demo / "EARLYLAT.DAT")).set_axis(rocks.index)
    assert np.isnan(bars["SB"]) == (marked.loc[["W-2", "AGV-2"], "*SB"] != "").any()
