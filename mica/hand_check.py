#!/usr/bin/env python3
"""Hand computation of the mica tests' expected numbers.

Written apart from the C++ code: every operation is rounded to float32 as
it is made, in the stated summation orders.  Prints, for each test mica of
mica_test.cpp, the cations on 22 oxygens, the aluminium split, the totals
and the half-cell statistics.

    python3 mica/hand_check.py
"""
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'tools'))
from float32 import f, A, S, M, D, show  # noqa: E402


# name: (doubled oxygen factor, multiplier or None, divisor of F or None)
TABLE = {
    'SIO2': (0.06656682, 0.25, None), 'AL2O3': (0.058858152, None, 3), 'TIO2': (0.05006258, 0.25, None),
    'CR2O3': (0.03946849, None, 3), 'FE2O3': (0.037570443, None, 3), 'FEO': (0.02783577, 0.5, None),
    'MNO': (0.028192839, 0.5, None), 'MGO': (0.049603175, 0.5, None), 'ZNO': (0.024576064, 0.5, None),
    'ZRO2': (0.03246226, 0.25, None), 'P2O5': (0.07044734, None, 5), 'NIO': (0.026770178, 0.5, None),
    'SNO2': (0.026544562, 0.25, None), 'LI2O': (0.06693441, 1, None), 'CAO': (0.035663337, 0.5, None),
    'BAO': (0.01304121, 0.5, None), 'SRO': (0.01929943, 0.5, None), 'NA2O': (0.032268476, 1, None),
    'K2O': (0.021231424, 1, None), 'RB2O': (0.010697475, 1, None), 'CS2O': (0.0070967283, 1, None),
}
TOTAL_ORDER = ['SIO2', 'TIO2', 'AL2O3', 'CR2O3', 'FE2O3', 'FEO', 'NIO', 'MNO', 'MGO', 'CAO', 'NA2O', 'K2O',
               'P2O5', 'ZRO2', 'ZNO', 'SNO2', 'LI2O', 'BAO', 'SRO', 'RB2O', 'CS2O']
OXYGEN_ORDER = ['SIO2', 'AL2O3', 'TIO2', 'CR2O3', 'FE2O3', 'FEO', 'MNO', 'MGO', 'ZNO', 'ZRO2', 'CAO', 'NA2O',
                'K2O', 'LI2O', 'NIO', 'SNO2', 'RB2O', 'CS2O', 'BAO', 'SRO', 'P2O5']

MICAS = {
    'biotite': {'SIO2': 38.31, 'TIO2': 1.57, 'AL2O3': 15.98, 'FEO': 10.03, 'MGO': 19.67, 'K2O': 10.06, 'H2O': 3.85},
    'muscovite': {'SIO2': 46.0, 'AL2O3': 35.0, 'TIO2': 0.3, 'FEO': 1.5, 'MGO': 0.8, 'NA2O': 0.6, 'K2O': 10.5,
                  'H2O': 4.4},
    'low Al': {'SIO2': 50.0, 'AL2O3': 3.0, 'MGO': 25.0, 'K2O': 10.0, 'H2O': 4.0},
    'celadonite': {'SIO2': 56.01, 'AL2O3': 5.0, 'FE2O3': 12.0, 'FEO': 3.0, 'MGO': 6.5, 'K2O': 10.0, 'NA2O': 0.1,
                   'H2O': 4.5},
    'lepidolite': {'SIO2': 51.0, 'AL2O3': 25.0, 'LI2O': 4.5, 'K2O': 10.5, 'NA2O': 0.3, 'RB2O': 1.0, 'F': 6.5,
                   'H2O': 1.0, 'MNO': 0.4, 'FEO': 0.2},
    'every minor oxide': {
        'SIO2': 46.81, 'AL2O3': 32.79, 'TIO2': 0.65, 'CR2O3': 0.03, 'FE2O3': 1.2, 'FEO': 2.31, 'MNO': 0.05,
        'MGO': 0.94, 'ZNO': 0.02, 'ZRO2': 0.01, 'P2O5': 0.04, 'NIO': 0.01, 'SNO2': 0.02, 'LI2O': 0.11,
        'CAO': 0.03, 'BAO': 0.26, 'SRO': 0.01, 'NA2O': 0.6, 'K2O': 10.01, 'RB2O': 0.09, 'CS2O': 0.02,
        'H2O': 4.35, 'F': 0.28, 'CL': 0.01},
}


def compute(wt):
    w = {k: f(wt.get(k, 0.0)) for k in list(TABLE) + ['H2O', 'F', 'CL']}
    anhydrous = 0.0
    for k in TOTAL_ORDER:
        anhydrous = A(anhydrous, w[k])
    p = {k: M(w[k], f(TABLE[k][0])) for k in TABLE}
    s = 0.0
    for k in OXYGEN_ORDER:
        s = A(s, p[k])
    factor = D(s, 44.0)
    c = {}
    for k, (_, mult, div) in TABLE.items():
        c[k] = D(p[k], M(factor, div)) if div else M(D(p[k], factor), mult)
    t = S(8.0, c['SIO2'])
    if t < 0:  # Si above 8: no tetrahedral room
        al_iv, al_vi = 0.0, c['AL2O3']
    elif t <= c['AL2O3']:
        al_iv, al_vi = t, S(c['AL2O3'], t)
    else:
        al_iv, al_vi = c['AL2O3'], 0.0
    total = A(A(A(anhydrous, w['H2O']), w['F']), w['CL'])
    total_a = S(S(total, M(w['F'], f(0.4211))), M(w['CL'], f(0.2256)))

    octahedral = [(al_vi, 3), (c['TIO2'], 4), (c['CR2O3'], 3), (c['FE2O3'], 3), (c['FEO'], 2), (c['MNO'], 2),
                  (c['MGO'], 2), (c['ZNO'], 2), (c['ZRO2'], 4), (c['P2O5'], 5), (c['NIO'], 2), (c['SNO2'], 4)]
    charge = M(octahedral[0][0], octahedral[0][1])
    occupancy = octahedral[0][0]
    for n, z in octahedral[1:]:
        charge = A(charge, M(n, z))
        occupancy = A(occupancy, n)
    oct_charge = S(A(charge, c['LI2O']), 12.0)
    oct_occupancy = M(A(occupancy, c['LI2O']), 0.5)
    inter = c['K2O']
    for k in ('NA2O', 'CAO', 'RB2O', 'CS2O', 'BAO', 'SRO'):
        inter = A(inter, c[k])
    inter_charge = M(c['CAO'], 2.0)
    for x in (M(c['BAO'], 2.0), M(c['SRO'], 2.0), c['NA2O'], c['K2O'], c['RB2O'], c['CS2O']):
        inter_charge = A(inter_charge, x)
    d = A(S(c['LI2O'], M(2.0, oct_occupancy)), 4.0)
    return {
        'cations': c, 'anhydrous total': anhydrous, 'TOTAL': total, 'TOTALa': total_a, 'AlIV': al_iv,
        'AlVI': al_vi, 'tetrahedral occupancy': M(A(c['SIO2'], al_iv), 0.5), 'octahedral charge': oct_charge,
        'octahedral occupancy': oct_occupancy, 'composite charge': S(oct_charge, al_iv),
        'interlayer occupancy': M(inter, 0.5), 'interlayer charge': inter_charge, 'D': d,
        'Li-Al ratio': (D(c['LI2O'], d) if d > 0 else 'D is 0') if d >= 0 else 'impossible',
    }


def show_value(x):
    # A word in place of a number (why there is none) as it stands.
    return show(x) if isinstance(x, float) else x


if __name__ == '__main__':
    for name, wt in MICAS.items():
        r = compute(wt)
        print(name)
        print('  cations:', ' '.join('%s %s' % (k, show(v)) for k, v in r.pop('cations').items() if v))
        print('  ' + ', '.join('%s %s' % (k, show_value(v)) for k, v in r.items()))
