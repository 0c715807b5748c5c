#!/usr/bin/env bash
# The MSI's database as Windows Installer and Explorer read it, without Wine: its Bulgarian names
# in the tables, its version and upgrade code, and the summary's texts in code page 1251.
#   msitables.sh PACKAGE.msi VERSION
set -euo pipefail

package=$(realpath "$1")
version=$2
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
name="Кодове на природозащитния статус"
publisher="Разработчиците на „$name“"

# The names as Windows Installer reads them from the database's tables.
property=$(msiinfo export "$package" Property | tr -d '\r')
check "the product is named in Bulgarian" grep -qxF "ProductName	$name" <<<"$property"
check "the publisher is named in Bulgarian" grep -qxF "Manufacturer	$publisher" <<<"$property"
check "the product's version is $version" grep -qxF "ProductVersion	$version" <<<"$property"
check "a per-machine install" grep -qxF "ALLUSERS	1" <<<"$property"
check "the upgrade code is the program's own" \
    grep -qxF "UpgradeCode	{08D4A9D8-2DF5-4946-A4BF-8EDEEC1B0A2E}" <<<"$property"
check "the shortcut is named in Bulgarian" \
    grep -qF "	ProgramMenuFolder	STATUSCD|$name	" <<<"$(msiinfo export "$package" Shortcut)"
check "the message that stops an install over a newer version is in Bulgarian" \
    grep -qxF "NOT WIX_DOWNGRADE_DETECTED	Вече е инсталирана по-нова версия на програмата." \
    <<<"$(msiinfo export "$package" LaunchCondition | tr -d '\r')"
# The summary, which Explorer shows as the file's details, declares its code page; msiinfo gives
# its texts as they are stored, which are then those of code page 1251.
summary=$(msiinfo suminfo "$package" | iconv -f CP1251 -t UTF-8)
echo "$summary" | grep -E '^(Subject|Author|Comments):'
check "the summary's subject is the name and version, in code page 1251" \
    grep -qxF "Subject: $name $version" <<<"$summary"
check "the summary's author is the publisher, in code page 1251" \
    grep -qxF "Author: $publisher" <<<"$summary"
check "the summary's comments are in Bulgarian, in code page 1251" grep -qxF \
    "Comments: Урок по биология за кодовете на природозащитния статус от Червения списък на IUCN" \
    <<<"$summary"
[ "$failures" -eq 0 ]
