* morvask-plot.gs: the maps of a morvask run, run by morvask-plot in a
* directory holding morvask-temps.ctl (the descriptor whose time axis has
* one time per record) and morvask.dat.
*
*   run morvask-plot.gs escala N
*     the shading levels for all N records: prints
*     MORVASK-PLOT ESCALA LOWEST STEP NLEVELS
*   run morvask-plot.gs mapes DIR K N EVERY DTMIN LOWEST STEP NLEVELS PROJ
*       WIDTH HEIGHT LON1 LON2 LAT1 LAT2 DATED
*     the maps of time levels K, K+EVERY, ... up to N, as DIR/frameNNNN.png;
*     PROJ is latlon or nps, DATED is 1 when the time axis holds the real
*     start, so that the titles give the date.
*
* It prints marker lines (MORVASK-PLOT ...) because the exit status of
* GrADS says nothing about what happened.

function main(args)
  mode = subwrd(args, 1)
  'open morvask-temps.ctl'
  if (find(result, 'open') = 0)
    say 'MORVASK-PLOT ERROR cannot open morvask-temps.ctl: 'result
    'quit'
  endif
  'q file'
  line = sublin(result, 5)
  nx = subwrd(line, 3)
  ny = subwrd(line, 6)
  if (mode = 'escala')
    n = subwrd(args, 2)
    escala(n, nx, ny)
  else
    if (mode = 'mapes')
      mapes(args)
    else
      say 'MORVASK-PLOT ERROR unknown mode: 'mode
    endif
  endif
  'quit'

* Shading levels 60 m apart or a multiple of that, over the lowest and
* highest heights of all records.
function escala(n, nx, ny)
  'set x 1'
  'set y 1'
  'set t 1'
  'd min(amin(z, x=1, x='nx', y=1, y='ny'), t=1, t='n')'
  lo = value(result)
  'd max(amax(z, x=1, x='nx', y=1, y='ny'), t=1, t='n')'
  hi = value(result)
  if (lo = 'none' | hi = 'none')
    say 'MORVASK-PLOT ERROR no values read: 'result
    return
  endif
  lo = 60 * math_int(lo / 60)
  hi = 60 * (math_int(hi / 60) + 1)
* At most about 20 colours; doubling keeps a blown-up run (heights of
* -2147483648) from looping for ever.
  step = 60
  while ((hi - lo) / step > 20)
    step = step * 2
  endwhile
  say 'MORVASK-PLOT ESCALA 'lo' 'step' 'math_int((hi - lo) / step)
return

function mapes(args)
  dir = subwrd(args, 2)
  t = subwrd(args, 3)
  n = subwrd(args, 4)
  every = subwrd(args, 5)
  dt = subwrd(args, 6)
  lo = subwrd(args, 7)
  step = subwrd(args, 8)
  nlev = subwrd(args, 9)
  proj = subwrd(args, 10)
  w = subwrd(args, 11)
  h = subwrd(args, 12)
  lon1 = subwrd(args, 13)
  lon2 = subwrd(args, 14)
  lat1 = subwrd(args, 15)
  lat2 = subwrd(args, 16)
  dated = subwrd(args, 17)
  if (dated = '')
    say 'MORVASK-PLOT ERROR usage: see the head of morvask-plot.gs'
    return
  endif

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

* Room under the map for the colour bar and its labels.
  'set parea 0.8 10.2 1.4 7.7'
  if (proj = 'nps')
    'set mproj nps'
  endif
  'set lon 'lon1' 'lon2
  'set lat 'lat1' 'lat2
  last = n - 1
  while (t <= n)
    'c'
    'set t 't
    'set grads off'
    'set timelab off'
    'set mpdset mres'
    'set xlopts 1 3 0.13'
    'set ylopts 1 3 0.13'
    if (proj = 'nps')
      'set grid on 5 15'
      'set ylint 20'
    endif
* The coastlines come last, so that they stop at the masked contour
* labels instead of running through them.
    'set mpdraw off'
    'set gxout shaded'
    'set clevs 'clevs
    'set ccols 'ccols
    'd z'
    if (find(result, 'Error:') > 0 | find(result, 'Undefined') > 0)
      say 'MORVASK-PLOT ERROR time level 't': 'result
      return
    endif
    'set gxout contour'
    'set cint 60'
    'set ccolor 1'
    'set cthick 4'
    'set clab masked'
    'set clskip 2'
    'set clopts 1 3 0.11'
    'd z'
    'set mpdraw on'
    'set map 1 1 4'
    'draw map'
    if (proj = 'nps'); latlabels(lon1, lon2, lat1, lat2); endif
    hours = math_format('%g', (t - 1) * dt / 60)
    level = t - 1
    title = 'time level 'level' of 'last', +'hours' h'
    if (dated = 1)
      'q time'
      title = title', 'subwrd(result, 3)
    endif
    'set strsiz 0.2'
    'draw title 500 hPa geopotential height (m)\'title
    colourbar(lo, step, nlev)
    file = dir'/frame'math_format('%04.0f', level)'.png'
    'printim 'file' x'w' y'h' white'
    say 'MORVASK-PLOT FRAME 'level' 'file
    t = t + every
  endwhile
return

* Labels of the latitude circles every 20 degrees, which GrADS leaves
* unlabelled on a polar map, along the middle meridian of the grid, each on
* a white patch so that it reads over the shading.
function latlabels(lon1, lon2, lat1, lat2)
  lon = (lon1 + lon2) / 2
  'set string 1 c 3'
  'set strsiz 0.1'
  lat = 20 * (math_int(lat1 / 20) + 1)
  if (lat1 <= 0); lat = 20; endif
  while (lat < lat2 & lat < 90)
    'q w2xy 'lon' 'lat
    x = subwrd(result, 3)
    y = subwrd(result, 6)
    'set line 0'
    'draw recf '%(x - 0.18)' '%(y - 0.08)' '%(x + 0.18)' '%(y + 0.08)
    'draw string 'x' 'y' 'lat'N'
    lat = lat + 20
  endwhile
return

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
