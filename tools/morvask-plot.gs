* morvask-plot.gs: one PNG map per time level of a morvask run.
*
* Run by morvask-plot in the run's directory:
*   run morvask-plot.gs FRAMEDIR NRECORDS DTMIN [PROJ]
* PROJ is latlon (the default) or nps, a polar stereographic map of the
* Northern Hemisphere.
* It prints marker lines (MORVASK-PLOT ...) because the exit status of
* GrADS says nothing about what happened.

function main(args)
  dir = subwrd(args, 1)
  n = subwrd(args, 2)
  dt = subwrd(args, 3)
  proj = subwrd(args, 4)
  if (proj = ''); proj = 'latlon'; endif
  if (dt = '')
    say 'MORVASK-PLOT ERROR usage: run morvask-plot.gs FRAMEDIR NRECORDS DTMIN'
    'quit'
  endif

  'open morvask.ctl'
  if (find(result, 'open') = 0)
    say 'MORVASK-PLOT ERROR cannot open morvask.ctl: 'result
    'quit'
  endif
  'q file'
  line = sublin(result, 5)
  nx = subwrd(line, 3)
  ny = subwrd(line, 6)

* One set of shading levels for every frame, so that an animation shows
* the flow moving rather than the colours.
  'set x 1'
  'set y 1'
  lo = 1e9
  hi = -1e9
  t = 1
  while (t <= n)
    'set t 't
    'd amin(z, x=1, x='nx', y=1, y='ny')'
    v = value(result)
    if (v < lo); lo = v; endif
    'd amax(z, x=1, x='nx', y=1, y='ny')'
    v = value(result)
    if (v > hi); hi = v; endif
    t = t + 1
  endwhile
  if (lo > hi)
    say 'MORVASK-PLOT ERROR no values read: 'result
    'quit'
  endif
  lo = 60 * math_int(lo / 60)
  hi = 60 * (math_int(hi / 60) + 1)
* At most about 20 colours; doubling keeps a blown-up run (heights of
* -2147483648) from looping for ever.
  step = 60
  while ((hi - lo) / step > 20)
    step = step * 2
  endwhile
  nlev = math_int((hi - lo) / step)
  palette(nlev + 1)
  clevs = ''
  ccols = ''
  k = 0
  while (k <= nlev)
    lev = lo + k * step
    col = 20 + k
    if (k > 0); clevs = clevs' 'lev; endif
    ccols = ccols' 'col
    k = k + 1
  endwhile

  'set x 1 'nx
  'set y 1 'ny
* Room under the map for the colour bar and its labels.
  'set parea 0.8 10.2 1.4 7.7'
  if (proj = 'nps')
    'q dims'
    line = sublin(result, 3)
    lat1 = subwrd(line, 6)
    'set mproj nps'
    'set lon 0 360'
    'set lat 'lat1' 90'
  endif
  t = 1
  while (t <= n)
    'c'
    'set t 't
    'set grads off'
    'set timelab off'
    'set mpdset mres'
    'set map 1 1 4'
    'set xlopts 1 3 0.13'
    'set ylopts 1 3 0.13'
    'set gxout shaded'
    'set clevs 'clevs
    'set ccols 'ccols
    'd z'
    if (find(result, 'Error:') > 0)
      say 'MORVASK-PLOT ERROR time level 't': 'result
      'quit'
    endif
    'set gxout contour'
    'set cint 60'
    'set ccolor 1'
    'set cthick 4'
    'set clab masked'
    'set clskip 2'
    'set clopts 1 3 0.11'
    'd z'
    hours = math_format('%g', (t - 1) * dt / 60)
    'set strsiz 0.2'
    level = t - 1
    last = n - 1
    'draw title 500 hPa geopotential height (m)\time level 'level' of 'last', +'hours' h'
    colourbar(lo, step, nlev)
    file = dir'/frame'math_format('%04.0f', level)'.png'
    'printim 'file' x1200 y900 white'
    say 'MORVASK-PLOT FRAME 'level' 'file
    t = t + 1
  endwhile
  say 'MORVASK-PLOT DONE 'n
  'quit'

* The value of a 'd' of a single point.
function value(res)
  k = 1
  while (k < 50)
    line = sublin(res, k)
    if (subwrd(line, 1) = 'Result')
      return subwrd(line, 4)
    endif
    if (line = '')
      return 'none'
    endif
    k = k + 1
  endwhile
return 'none'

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

* Colours 20 upwards: from dark blue through cyan, green and yellow to
* dark red, interpolated over the number of levels.
function palette(m)
  r = '40 30 70 130 230 250 240 160'
  g = '40 110 190 220 230 170 70 20'
  b = '140 210 230 150 90 40 30 40'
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

* A horizontal colour bar under the map, labelled at the level edges.
function colourbar(lo, step, nlev)
  'q gxinfo'
  xl = sublin(result, 3)
  x1 = subwrd(xl, 4)
  x2 = subwrd(xl, 6)
  yl = sublin(result, 4)
  y1 = subwrd(yl, 4)
  yb = y1 - 0.75
  yt = yb + 0.22
  w = (x2 - x1) / (nlev + 1)
  skip = math_int((nlev + 10) / 11)
  'set string 1 c 3'
  'set strsiz 0.11'
  k = 0
  while (k <= nlev)
    xa = x1 + k * w
    xb = xa + w
    col = 20 + k
    'set line 'col
    'draw recf 'xa' 'yb' 'xb' 'yt
    if (k > 0 & math_mod(k, skip) = 0)
      ys = yb - 0.15
      lev = lo + k * step
      'draw string 'xa' 'ys' 'lev
    endif
    k = k + 1
  endwhile
  'set line 1 1 3'
  'draw rec 'x1' 'yb' 'x2' 'yt
  'set string 1 l 3'
  xs = x2 + 0.1
  ys = yb + 0.11
  'draw string 'xs' 'ys' m'
return
