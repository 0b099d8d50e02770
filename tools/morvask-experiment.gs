* morvask-experiment.gs: one page of map panels, one panel per time of a
* descriptor that morvask-experiment writes (each time is one member's
* field), with one colour scale for all panels.
*
*   run morvask-experiment.gs DESCRIPTOR N COLUMNS LOWEST STEP NLEVELS KIND
*       WIDTH HEIGHT LON1 LON2 LAT1 LAT2 OUTPUT
*
* KIND is heights (blue to red) or change (blue, white, red, centred on
* zero). The titles come from DESCRIPTOR.titols: the page title, then per
* panel a line 1 (draw it) or 0 (no field) and the panel's title.
* It prints marker lines (EXPERIMENT ...) because the exit status of GrADS
* says nothing about what happened.

function main(args)
  ctl = subwrd(args, 1)
  n = subwrd(args, 2)
  ncol = subwrd(args, 3)
  lo = subwrd(args, 4)
  step = subwrd(args, 5)
  nlev = subwrd(args, 6)
  kind = subwrd(args, 7)
  w = subwrd(args, 8)
  h = subwrd(args, 9)
  lon1 = subwrd(args, 10)
  lon2 = subwrd(args, 11)
  lat1 = subwrd(args, 12)
  lat2 = subwrd(args, 13)
  out = subwrd(args, 14)
  if (out = '')
    say 'EXPERIMENT ERROR usage: see the head of morvask-experiment.gs'
    'quit'
  endif
  'open 'ctl
  if (find(result, 'open') = 0)
    say 'EXPERIMENT ERROR cannot open 'ctl': 'result
    'quit'
  endif
  titols = ctl'.titols'
  pagina = linia(titols)

  palette(nlev + 1, kind)
  clevs = ''
  ccols = ''
  k = 0
  while (k <= nlev)
    if (k > 0); clevs = clevs' '%(lo + k * step); endif
    ccols = ccols' '%(20 + k)
    k = k + 1
  endwhile

  nrow = math_int((n + ncol - 1) / ncol)
  pw = 11 / ncol
  ph = 7.3 / nrow
  'set grads off'
  'set timelab off'
  p = 1
  while (p <= n)
    dibuixa = linia(titols)
    titol = linia(titols)
    c = math_mod(p - 1, ncol)
    r = math_int((p - 1) / ncol)
    x1 = c * pw
    y2 = 8.0 - r * ph
    'set vpage 'x1' '%(x1 + pw)' '%(y2 - ph)' 'y2
    'set grads off'
    'set lon 'lon1' 'lon2
    'set lat 'lat1' 'lat2
    'set t 'p
    'set mpdset mres'
    'set xlopts 1 3 0.16'
    'set ylopts 1 3 0.16'
    if (dibuixa = 1)
      'set mpdraw off'
      'set gxout shaded'
      'set clevs 'clevs
      'set ccols 'ccols
      'd z'
      if (find(result, 'Error:') > 0)
        say 'EXPERIMENT ERROR panel 'p': 'result
      endif
      'set gxout contour'
      'set cint 'step
      'set ccolor 1'
      'set cthick 3'
      'set clab off'
      'd z'
      'set mpdraw on'
      'set map 1 1 3'
      'draw map'
    else
* The frame and the coastlines only: the latitude stays below the one
* contour asked for, which is drawn in white anyway.
      'set gxout contour'
      'set clevs 1000'
      'set ccolor 0'
      'set clab off'
      'd lat'
      'q gxinfo'
      xl = sublin(result, 3)
      yl = sublin(result, 4)
      xm = (subwrd(xl, 4) + subwrd(xl, 6)) / 2
      ym = (subwrd(yl, 4) + subwrd(yl, 6)) / 2
      'set line 0'
      'draw recf '%(xm - 1.6)' '%(ym - 0.35)' '%(xm + 1.6)' '%(ym + 0.35)
      'set string 1 c 5'
      'set strsiz 0.3'
      'draw string 'xm' 'ym' not reached'
    endif
    'set strsiz 0.3'
    'draw title 'titol
    say 'EXPERIMENT PANEL 'p
    p = p + 1
  endwhile
  'set vpage off'
  'set string 1 c 5'
  'set strsiz 0.17'
  'draw string 5.5 8.2 'pagina
  colourbar(lo, step, nlev)
  'printim 'out' x'w' y'h' white'
  say 'EXPERIMENT PAGE 'out
  'quit'

* The next line of a text file.
function linia(f)
  r = read(f)
  return sublin(r, 2)

* Colours 20 upwards: for heights from dark blue through cyan, green and
* yellow to dark red; for a change from blue through white to red.
function palette(m, kind)
  if (kind = 'change')
    r = '30 90 170 235 255 245 215 150'
    g = '60 130 200 240 245 190 100 30'
    b = '150 200 235 250 235 150 70 40'
  else
    r = '40 30 70 130 230 250 240 160'
    g = '40 110 190 220 230 170 70 20'
    b = '140 210 230 150 90 40 30 40'
  endif
  na = 8
  k = 0
  while (k < m)
    if (m > 1); p = k * (na - 1) / (m - 1); else; p = 0; endif
    i = math_int(p)
    if (i >= na - 1); i = na - 2; endif
    f = p - i
    i1 = i + 1
    i2 = i + 2
    rr = subwrd(r, i1) * (1 - f) + subwrd(r, i2) * f
    gg = subwrd(g, i1) * (1 - f) + subwrd(g, i2) * f
    bb = subwrd(b, i1) * (1 - f) + subwrd(b, i2) * f
    rr = math_nint(rr)
    gg = math_nint(gg)
    bb = math_nint(bb)
    'set rgb '20 + k' 'rr' 'gg' 'bb
    k = k + 1
  endwhile
return

* A horizontal colour bar at the foot of the page, labelled at the level
* edges.
function colourbar(lo, step, nlev)
  x1 = 1.5
  x2 = 9.5
  yb = 0.35
  yt = 0.6
  w = (x2 - x1) / (nlev + 1)
  skip = math_int((nlev + 10) / 11)
  'set string 1 c 3'
  'set strsiz 0.12'
  k = 0
  while (k <= nlev)
    xa = x1 + k * w
    'set line '%(20 + k)
    'draw recf 'xa' 'yb' '%(xa + w)' 'yt
    if (k > 0 & math_mod(k, skip) = 0)
      'draw string 'xa' '%(yb - 0.17)' '%(lo + k * step)
    endif
    k = k + 1
  endwhile
  'set line 1 1 3'
  'draw rec 'x1' 'yb' 'x2' 'yt
  'set string 1 l 3'
  'draw string '%(x2 + 0.1)' '%(yb + 0.12)' m'
return

* Position of the word w in the text s, over all its lines; 0 if absent.
function find(s, w)
  i = 1
  while (i < 100)
    line = sublin(s, i)
    if (line = ''); return 0; endif
    k = 1
    while (subwrd(line, k) != '')
      if (subwrd(line, k) = w); return k; endif
      k = k + 1
    endwhile
    i = i + 1
  endwhile
return 0
