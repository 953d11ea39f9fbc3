# bash completion for wirebrief                                  -*- shell-script -*-
#
# Offers the options until the first input file (or "--"), the modes after -m/--mode, and
# input files by extension: .asc and .txt netlists, .xlsx workbooks, and directories.
# Works with or without the bash-completion package.

# $2 is "operands" once the options have ended; before that a name beginning with "-"
# would be read as an option, so it is not offered.
_wirebrief_files()
{
    local cur=$1 where=${2:-options} f
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    for f in $(compgen -f -- "$cur"); do
        [[ $where == options && $f == -* ]] && continue
        case $f in
            *.asc | *.txt | *.xlsx) COMPREPLY+=("$f") ;;
            *) [[ -d $f ]] && COMPREPLY+=("$f") ;;
        esac
    done
}

# Whether $1 names the mode option, which takes the next word as its value.
_wirebrief_mode_option()
{
    case $1 in
        -m | -mode | --m | --mode) return 0 ;;
    esac
    return 1
}

_wirebrief()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    local options="-h --help -v --version -m --mode -s --simplified"
    local modes="pro pads auto"
    COMPREPLY=()

    # Walk the words before the cursor as the option parser does: "--" and the first word
    # that is not an option end the options, and -m/--mode takes the next word as its value.
    # bash splits "--mode=pads" into the words "--mode", "=" and "pads".
    local i=1 word
    while ((i < COMP_CWORD)); do
        word=${COMP_WORDS[i]}
        if [[ $word == -- ]]; then
            _wirebrief_files "$cur" operands
            return 0
        elif ((i + 1 < COMP_CWORD)) && [[ ${COMP_WORDS[i+1]} == = ]]; then
            ((i += 3))
        elif _wirebrief_mode_option "$word"; then
            ((i += 2))
        elif [[ $word == -?* ]]; then
            ((i += 1))
        else
            _wirebrief_files "$cur" operands
            return 0
        fi
    done

    if [[ $cur == = ]] && _wirebrief_mode_option "$prev"; then
        COMPREPLY=($(compgen -W "$modes"))
    elif [[ $prev == = ]] && _wirebrief_mode_option "${COMP_WORDS[COMP_CWORD-2]}"; then
        COMPREPLY=($(compgen -W "$modes" -- "$cur"))
    elif _wirebrief_mode_option "$prev"; then
        COMPREPLY=($(compgen -W "$modes" -- "$cur"))
    elif [[ $cur == *=* ]] && _wirebrief_mode_option "${cur%%=*}"; then
        # A shell in which "=" does not break words.
        COMPREPLY=($(compgen -P "${cur%%=*}=" -W "$modes" -- "${cur#*=}"))
    elif [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        _wirebrief_files "$cur"
    fi
    return 0
}

complete -F _wirebrief wirebrief
