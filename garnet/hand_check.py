#!/usr/bin/env python3
"""Hand computation of the garnet tests' expected numbers.

Written apart from the C++ code: every operation is rounded to float32 as
it is made, in the written order.  Prints the pyrope's formula on 12
oxygens, the outcome of the iron refinement of each test garnet (and the
pyrope's Fe2O3 when AlVI is wrongly kept from the first estimate), and the
pyrope's end-member amounts and percentages, for garnet_test.cpp.

    python3 garnet/hand_check.py
"""
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'tools'))
from float32 import f, A, S, M, D, show  # noqa: E402


# SIO2 AL2O3 TIO2 CR2O3 FE2O3 FEO MNO MGO CAO
OXYGEN = [f(x) for x in (0.03328341, 0.029429074, 0.02503129, 0.019734245, 0.018785223,
                         0.013917885, 0.014096419, 0.024801588, 0.017831668)]
PER_OXYGEN = [f(x) for x in (0.5, 0.6666667, 0.5, 0.6666667, 0.6666667, 1, 1, 1, 1)]
SI, AL, TI, CR, FE3, FE2, MN, MG, CA = range(9)

PYROPE = [41.46, 23.73, 0.47, 0, 0, 10.68, 0.28, 18.51, 5.17]
GROSSULAR = [39.47, 22.27, 0.39, 0, 2.77, 13.76, 0.59, 6.55, 14.39]
ANDRADITE_FEO = [35.47, 0, 0, 0, 0, 28.27, 0, 0, 33.10]
GRANDITE_FE2O3 = [37.0, 14.0, 0, 0, 6.0, 0, 0, 0.5, 34.0]
ROOM_ZERO = [44.21, 25.12, 0, 0, 0, 0, 0, 29.75, 0]


def formula(ox):
    p = [M(f(w), k) for w, k in zip(ox, OXYGEN)]
    s = 0.0
    for x in p:
        s = A(s, x)
    factor = D(12.0, s)
    return [M(M(x, factor), c) for x, c in zip(p, PER_OXYGEN)]


def al_vi(c):
    return S(c[AL], S(3.0, c[SI])) if c[SI] < 3.0 else c[AL]


def refine(analysed, stale_alvi=False):
    ox = [f(x) for x in analysed]
    c = formula(ox)
    room = S(S(S(2.0, c[CR]), c[TI]), al_vi(c))
    if room <= 0:
        return 'site excess', ox[FE3], ox[FE2]
    w = M(D(ox[SI], c[SI]), f(1.32884))
    total = A(ox[FE2], M(f(0.8998), ox[FE3]))  # all the iron, as FeO
    first_alvi = al_vi(c)
    ox[FE3] = M(w, room)
    ox[FE2] = S(total, M(ox[FE3], f(0.8998)))
    c = formula(ox)
    step, kept = f(0.05), 0
    for n in range(1, 1001):
        alvi = first_alvi if stale_alvi else al_vi(c)
        r3 = A(A(A(c[FE3], alvi), c[TI]), c[CR])
        d = S(2.0, r3)
        if abs(d) < f(0.00001):
            return 'balanced', ox[FE3], ox[FE2]
        sign = (d > 0) - (d < 0)
        if n > 1 and sign != kept:
            step = D(step, 100.0)
        before = ox[FE2]
        ox[FE2] = A(M(step, ox[FE2]), ox[FE2]) if r3 > 2.0 else S(ox[FE2], M(step, ox[FE2]))
        ox[FE3] = M(S(total, ox[FE2]), f(1.111358))
        kept = sign
        if ox[FE3] < f(0.009):
            return 'Fe2O3 low', 0.0, total
        if ox[FE2] < f(0.009):
            return 'FeO low', A(f(analysed[FE3]), M(f(1.111358), f(analysed[FE2]))), 0.0
        c = formula(ox)
        if ox[FE2] == before:
            break
    return 'not converged', ox[FE3], ox[FE2]


def end_members(current):
    # Rows in end-member order: SIO2 TIO2 AL2O3 CR2O3 FEO FE2O3 MNO MGO CAO.
    order = [SI, TI, AL, CR, FE2, FE3, MN, MG, CA]
    factor = [f(x) for x in (0.016641704, 0.012515645, 0.019615537, 0.0131561635, 0.013917885,
                             0.012523482, 0.014096419, 0.024801588, 0.017831668)]
    col = [M(f(current[o]), k) for o, k in zip(order, factor)]
    r_si, r_cr, r_al, r_feo, r_fe2o3, r_mn, r_mg, r_ca = 0, 3, 2, 4, 5, 6, 7, 8
    amounts = []
    for x_row, y_row in ((r_ca, r_cr), (r_ca, r_fe2o3), (r_mg, r_al), (r_mn, r_al), (r_ca, r_al), (r_feo, r_al)):
        x = min(D(col[x_row], 3.0), M(col[y_row], 0.5), D(col[r_si], 3.0))
        col[x_row] = S(col[x_row], M(3.0, x))
        col[y_row] = S(col[y_row], M(2.0, x))
        col[r_si] = S(col[r_si], M(3.0, x))
        amounts.append(x)
    total = 0.0
    for x in amounts:
        total = A(total, x)
    return amounts, total, [M(D(x, total), 100.0) for x in amounts]


if __name__ == '__main__':
    print('pyrope formula:', ' '.join(show(x) for x in formula(PYROPE)))
    for name, ox in (('pyrope', PYROPE), ('grossular', GROSSULAR), ('andradite FeO', ANDRADITE_FEO),
                     ('grandite Fe2O3', GRANDITE_FE2O3), ('room zero', ROOM_ZERO)):
        outcome, fe2o3, feo = refine(ox)
        print('%-15s %-13s Fe2O3 %s FeO %s' % (name, outcome, show(fe2o3), show(feo)))
    print('pyrope, AlVI kept from the first estimate: Fe2O3', show(refine(PYROPE, stale_alvi=True)[1]))
    _, fe2o3, feo = refine(PYROPE)
    current = list(PYROPE)
    current[FE3], current[FE2] = fe2o3, feo
    amounts, total, percents = end_members(current)
    print('pyrope amounts:', ' '.join(show(x) for x in amounts), 'sum', show(total))
    print('pyrope percents:', ' '.join(show(x) for x in percents))
