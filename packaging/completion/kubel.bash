# bash completion for the command-line programs of the Kubel software.
# Installed once under each program's name; whichever is loaded first
# registers all of them.

_kubel_com_ports() { COMPREPLY=($(compgen -W "COM1 COM2 COM3 COM4" -- "$cur")); }

_kubel_complete() {
  local cur prev words cword
  _init_completion || return
  local options=""
  case "${words[0]##*/}" in
  tovk)
    case "$prev" in
    --port | --check-link) _kubel_com_ports; return ;;
    --settings) _filedir ini; return ;;
    --open) COMPREPLY=($(compgen -W "panel time xy logger" -- "$cur")); return ;;
    esac
    options="--simulate --port --settings --open --list-ports --check-link --help --version"
    [[ $cur == -* ]] || { _filedir '@(tvk|TVK|csv|CSV)'; return; }
    ;;
  tovk-run)
    case "$prev" in
    --port) _kubel_com_ports; return ;;
    --settings) _filedir ini; return ;;
    --timeline) _filedir csv; return ;;
    --format-zahl | --format-eingaenge | --format-analog) COMPREPLY=($(compgen -W "dez bin" -- "$cur")); return ;;
    esac
    options="--simulate --card --port --no-delay --settings --format-zahl --format-eingaenge --format-analog
             --trace --timeline --outputs-off --list-ports --help --version"
    [[ $cur == -* ]] || { _filedir '@(tvk|TVK)'; return; }
    ;;
  tovk-record)
    case "$prev" in
    --port) _kubel_com_ports; return ;;
    --settings) _filedir ini; return ;;
    --output) _filedir csv; return ;;
    --inputs) COMPREPLY=($(compgen -W "A,B,C,D A,B A B C D E A,B,C,D,E" -- "$cur")); return ;;
    --interval | --rate | --seconds) return ;;
    esac
    options="--simulate --port --inputs --interval --rate --seconds --output --overwrite --decimal-comma
             --settings --help --version"
    ;;
  korvel)
    case "$prev" in
    --compile) _filedir '@(kor|KOR)'; return ;;
    --table) _filedir '@(tab|TAB)'; return ;;
    --bin) _filedir; return ;;
    --port) _filedir; return ;;
    esac
    options="--compile --table --bin --download --port --list-ports --help --version 2 3 4"
    ;;
  kubel-sim)
    case "$prev" in
    --link | --trace) _filedir; return ;;
    --start) COMPREPLY=($(compgen -W "pressed released" -- "$cur")); return ;;
    --analog | --a | --b | --c | --d | --inputs) return ;;
    esac
    options="--link --analog --a --b --c --d --inputs --start --sine --baud-pacing --silent --trace --help --version"
    ;;
  kubel-setup)
    case "$prev" in
    --target | --source) _filedir -d; return ;;
    --group) return ;;
    esac
    options="--silent --target --source --group --help --version"
    ;;
  esac
  COMPREPLY=($(compgen -W "$options" -- "$cur"))
}

complete -F _kubel_complete tovk tovk-run tovk-record korvel kubel-sim kubel-setup
