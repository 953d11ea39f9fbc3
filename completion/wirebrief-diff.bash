# bash completion for wirebrief-diff                             -*- shell-script -*-
#
# Offers the options until the first document (or "--"), then documents: .yaml and .yml files,
# and directories. Works with or without the bash-completion package.

_wirebrief_diff_documents()
{
    local cur=$1 where=$2 f
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    for f in $(compgen -f -- "$cur"); do
        [[ $where == options && $f == -* ]] && continue
        case $f in
            *.yaml | *.yml) COMPREPLY+=("$f") ;;
            *) [[ -d $f ]] && COMPREPLY+=("$f") ;;
        esac
    done
}

_wirebrief_diff()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local options="-h --help -v --version -q --brief -j --json"
    COMPREPLY=()

    # "--" and the first word that is not an option end the options; no option takes a value.
    local i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == -- || $word != -?* ]]; then
            _wirebrief_diff_documents "$cur" operands
            return 0
        fi
    done
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        _wirebrief_diff_documents "$cur" options
    fi
    return 0
}

complete -F _wirebrief_diff wirebrief-diff
