#!/usr/bin/env python3
"""Hand computation of the feldspar tests' expected numbers.

Written apart from the C++ code: every operation is rounded to float32 as
it is made, in the written order, and the composition search is walked out
as written.  With --written the search stops at the first point that cannot
be computed (the first form of the search, which ended the batch there);
without it such points are passed through.  Prints the pairs of
thermometry_test.cpp: Price, Haselton, Whitney-Stormer, the Fuhrman and
Lindsley mean and sum, the best fractions, evaluations and rings.

    python3 feldspar/hand_check.py [--written]
"""
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'tools'))
from float32 import f, A, S, M, D, LN, Fail, rounded  # noqa: E402

MW = [60.09, 101.94, 159.7, 56.08, 61.982, 94.2, 153.36]
OX = [2,3,3,1,1,1,1]
CPO = [0.5, 0.66667, 0.66667, 1, 2, 2, 1]
MW = [f(x) for x in MW]; CPO=[f(x) for x in CPO]

def formula(wt):
    wt = [0.0 if w <= f(1e-28) else f(w) for w in wt]
    s = 0.0
    for w in wt: s = A(s, w)
    ox = [D(M(w, o), m) for w,o,m in zip(wt, OX, MW)]
    osum = 0.0
    for o in ox: osum = A(osum, o)
    F = 0.0 if osum == 0 else D(8.0, osum)
    cat = [M(M(o, F), c) for o,c in zip(ox, CPO)]
    csum = 0.0
    for c in cat: csum = A(csum, c)
    si, al, fe, ca, na, k, ba = cat
    X = A(A(A(ca, na), k), ba)
    Z = A(A(si, al), fe)
    if X != 0:
        pct = dict(an=M(D(ca,X),100), ab=M(D(na,X),100), or_=M(D(k,X),100), cs=M(D(ba,X),100))
    else:
        pct = dict(an=0.0, ab=0.0, or_=0.0, cs=0.0)
    return dict(wt=wt, sum=s, cat=cat, csum=csum, X=X, Z=Z, pct=pct)

def fr(p): return dict(an=D(p['pct']['an'],100), ab=D(p['pct']['ab'],100), or_=D(p['pct']['or_'],100))

def numerator(P, fp, fk):
    abk, ork, abp, anp = fk['ab'], fk['or_'], fp['ab'], fp['an']
    a = M(A(A(M(abk, 17030), M(P, f(0.364))), 18810), ork, ork)
    b = M(M(S(28230, M(abp, 39520)), anp), anp)
    return S(a, b)

def price(P, fp, fk):
    N = numerator(P, fp, fk)
    abp, orp, abk, ork = fp['ab'], fp['or_'], fk['ab'], fk['or_']
    num = M(S(S(2, abp), orp), A(abp, orp))
    den = M(M(A(abk, ork), S(S(2, abk), ork)), abk)
    L = M(D(num, den), abp)
    Dn = A(M(M(f(10.3), ork), ork), M(f(8.3143), LN(L)))
    return S(D(N, Dn), f(273.15))

def haselton(P, fp, fk):
    N = numerator(P, fp, fk)
    abp, abk, ork = fp['ab'], fk['ab'], fk['or_']
    L = D(M(M(S(2, abp), abp), abp), abk)
    Dn = A(M(f(8.3143), LN(L)), M(M(f(10.3), ork), ork))
    return S(D(N, Dn), f(273.15))

def cfac(cat):
    si, al = cat[0], cat[1]
    t = S(4, si)
    return 2.0 if t >= 3 else S(3, al)

def whitney(P, fp, fk, catp, catk):
    N = numerator(P, fp, fk)
    cp, ck = cfac(catp), cfac(catk)
    L = M(M(D(fp['ab'], M(M(ck, catk[1]), fk['ab'])), catp[1]), cp)
    Dn = A(M(M(f(10.3), fk['or_']), fk['or_']), M(f(8.3143), LN(L)))
    return S(D(N, Dn), f(273.15))

# ternary model
R = f(8.31441)
def params(P):
    return [A(18810, M(f(0.3941), P)), A(27320, M(f(0.3941), P)), f(28226), f(8471.3), f(52468.16),
            S(f(47396.35), M(f(0.1201), P)), S(f(8700.359), M(f(1.0941), P))]
h = f(0.5)
def q_an(an, ab, o):
    return [M(S(S(h, M(2,o)), an), ab, o),
            M(S(S(h, M(2,ab)), an), o, ab),
            A(M(M(2, S(1,an)), ab, an), M(S(h,an), ab, o)),
            A(M(M(ab,ab), S(1, M(2,an))), M(S(h,an), ab, o)),
            A(M(M(2, S(1,an)), o, an), M(S(h,an), o, ab)),
            A(M(M(o,o), S(1, M(2,an))), M(S(h,an), o, ab)),
            M(S(1, M(2,an)), o, ab)]
def q_ab(an, ab, o):
    return [A(M(M(o,o), S(1, M(2,ab))), M(S(h,ab), o, an)),
            A(M(M(2, S(1,ab)), o, ab), M(S(h,ab), an, o)),
            A(M(M(an,an), S(1, M(2,ab))), M(S(h,ab), o, an)),
            A(M(M(2, S(1,ab)), ab, an), M(S(h,ab), o, an)),
            M(S(S(h, M(2,an)), ab), an, o),
            M(S(S(h, M(2,o)), ab), o, an),
            M(S(1, M(2,ab)), o, an)]
def q_or(an, ab, o):
    return [A(M(M(2, S(1,o)), ab, o), M(S(h,o), ab, an)),
            A(M(M(ab,ab), S(1, M(2,o))), M(S(h,o), ab, an)),
            M(S(S(h, M(2,an)), o), an, ab),
            M(S(S(h, M(2,ab)), o), an, ab),
            A(M(M(an,an), S(1, M(2,o))), M(S(h,o), ab, an)),
            A(M(M(2, S(1,o)), an, o), M(S(h,o), ab, an)),
            M(S(1, M(2,o)), ab, an)]
def ideal(comp, an, ab, o):
    if comp == 'an': return M(M(an, M(A(1,an), A(1,an))), f(0.25))
    if comp == 'ab': return M(M(A(1,an), A(ab,o)), ab)
    return M(M(A(1,an), A(ab,o)), o)
QF = dict(an=q_an, ab=q_ab, or_=q_or)
def comp_T(W, comp, p, k):
    qp = QF[comp](p['an'], p['ab'], p['or_']); qk = QF[comp](k['an'], k['ab'], k['or_'])
    dq = [S(b, a) for a, b in zip(qp, qk)]
    N = 0.0
    for w, d in zip(W, dq): N = A(N, M(w, d))
    Dn = A(A(M(R, S(LN(ideal(comp, p['an'], p['ab'], p['or_'])), LN(ideal(comp, k['an'], k['ab'], k['or_'])))), M(f(10.3), dq[0])), M(f(10.3), dq[1]))
    T = S(D(N, Dn), f(273.15))
    if abs(T) == float('inf'): raise Fail("ovf")
    return T

def sumdiff(tan, tab, tor):
    return A(A(abs(S(abs(tab), abs(tan))), abs(S(abs(tan), abs(tor)))), abs(S(abs(tor), abs(tab))))

def search(P, mp, mk, mended):
    W = params(P)
    st = dict(best=10000.0, T=(0,0,0), fr=None, evals=0, skipped=0)
    p = dict(mp); k = dict(mk)
    def ev(guard=True):
        if mended and guard and not all(v > 0 for v in list(p.values()) + list(k.values())):
            st['skipped'] += 1; return
        st['evals'] += 1
        if mended and guard:
            try:
                t = (comp_T(W,'an',p,k), comp_T(W,'ab',p,k), comp_T(W,'or_',p,k))
            except Fail:
                st['skipped'] += 1; st['evals'] -= 1; return
        else:
            t = (comp_T(W,'an',p,k), comp_T(W,'ab',p,k), comp_T(W,'or_',p,k))
        s = sumdiff(*t)
        if s < st['best']:
            st['best'] = s; st['T'] = t; st['fr'] = (dict(p), dict(k))
    def kok():
        return (not mended) or all(v > 0 for v in k.values())
    def plag():
        ev()
        for j in range(1,5):
            d = f(j/200)
            d = D(f(j), 200)
            p['or_']=S(p['or_'],d); p['an']=A(p['an'],d)
            if p['or_'] > 0: ev()
            else: st['skipped'] += 1
            p['ab']=A(p['ab'],d); p['an']=S(p['an'],d)
            if p['or_'] > 0: ev()
            else: st['skipped'] += 1
            p['or_']=A(p['or_'],d); p['an']=S(p['an'],d); ev()
            p['ab']=S(p['ab'],d); p['or_']=A(p['or_'],d); ev()
            p['ab']=S(p['ab'],d); p['an']=A(p['an'],d); ev()
            p['or_']=S(p['or_'],d); p['an']=A(p['an'],d); ev()
            p['ab']=A(p['ab'],d); p['an']=S(p['an'],d)
    ev(guard=False)
    rings = 0
    for kk in range(1,6):
        rings = kk
        e = D(f(kk-1), 200)
        if e == 0: plag()
        else:
            k['or_']=S(k['or_'],e); k['an']=A(k['an'],e)
            if kok(): plag()
            k['ab']=A(k['ab'],e); k['an']=S(k['an'],e)
            if kok(): plag()
            k['or_']=A(k['or_'],e); k['an']=S(k['an'],e)
            if k['an'] > 0 and kok(): plag()
            k['ab']=S(k['ab'],e); k['or_']=A(k['or_'],e)
            if k['an'] > 0 and kok(): plag()
            k['ab']=S(k['ab'],e); k['an']=A(k['an'],e)
            if kok(): plag()
            k['or_']=S(k['or_'],e); k['an']=A(k['an'],e)
            if kok(): plag()
            k['ab']=A(k['ab'],e); k['an']=S(k['an'],e)
        if st['best'] < 10: break
    st['rings'] = rings
    if st['fr'] is not None:
        t = st['T']; st['mean'] = D(A(A(t[1], t[0]), t[2]), 3)
    return st


MWD = [60.09, 101.94, 159.7, 56.08, 61.982, 94.2, 153.36]


def weight_percent(ab, or_, an):
    """Oxide weight % of a feldspar from its mole fractions, to two decimals."""
    mol = [3 * ab + 3 * or_ + 2 * an, 0.5 * ab + 0.5 * or_ + an, 0, an, 0.5 * ab, 0.5 * or_, 0]
    mass = [m * w for m, w in zip(mol, MWD)]
    return [round(x / sum(mass) * 100, 2) for x in mass]


# Elkins & Grove (1990) Table 5: run, T C, P bar, alkali feldspar Ab Or An,
# plagioclase Ab Or An.
RUNS = [("L3", 890, 1000, .170, .799, .031, .255, .032, .713), ("KL1", 890, 1000, .420, .535, .045, .642, .097, .261),
        ("M1", 880, 1000, .300, .665, .035, .545, .070, .385), ("G4", 800, 1000, .483, .492, .025, .732, .153, .115),
        ("K1", 800, 2000, .282, .700, .018, .635, .095, .270), ("G2", 700, 2000, .276, .715, .009, .732, .053, .215),
        ("A1", 700, 2000, .408, .580, .012, .797, .084, .119)]
MICROCLINE = [64.24, 18.30, 0, 0.02, 1.30, 15.14, 0]
ANORTHOCLASE = [66.44, 20.12, 0, 0.87, 9.31, 2.35, 0]


def row(name, wp, wk, kbar, mended):
    P = M(f(kbar), 1000)
    a, b = formula(wp), formula(wk)
    fp, fk = fr(a), fr(b)
    s = search(P, fp, fk, mended)
    ws, pr, ha = whitney(P, fp, fk, a['cat'], b['cat']), price(P, fp, fk), haselton(P, fp, fk)
    if s['fr']:
        best = ' '.join(rounded(s['fr'][i][x], 3) for i in (0, 1) for x in ('an', 'ab', 'or_'))
    else:
        best = '0.000 ' * 5 + '0.000'
    print('%-32s %5g kbar  %8s %8s %8s  FL %7s sum %7s  %s  %d evaluations, %d rings' %
          (name, kbar, rounded(pr, 1), rounded(ha, 1), rounded(ws, 1), rounded(s.get('mean', 0), 1),
           rounded(s['best'], 1), best, s['evals'], s['rings']))


def main():
    mended = '--written' not in sys.argv
    pairs = [(r[0], weight_percent(r[6], r[7], r[8]), weight_percent(r[3], r[4], r[5]), r[2] / 1000) for r in RUNS]
    g4 = pairs[3]
    pairs += [("G4 at 0 kbar", g4[1], g4[2], 0), ("G4 at 1000 kbar", g4[1], g4[2], 1000),
              ("albite An 0.015 and microcline", weight_percent(0.975, 0.010, 0.015), MICROCLINE, 1),
              ("anorthoclase and microcline", ANORTHOCLASE, MICROCLINE, 1)]
    for name, wp, wk, kbar in pairs:
        try:
            row(name, wp, wk, kbar, mended)
        except Fail as e:
            print('%-32s fails: %s' % (name, e))


if __name__ == '__main__':
    main()
