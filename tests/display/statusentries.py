# The category entries of the seven codes, as the window shows and a screen reader reads them:
# shared by the screen reader tests.
ENTRIES = {
    "EX": "Изчезнал (EX/Extinct)",
    "EW": "Изчезнал в природата (EW/Extinct in the Wild)",
    "CR": "Критично застрашен (CR/Critically Endangered)",
    "EN": "Застрашен (EN/Endangered)",
    "VU": "Уязвим (VU/Vulnerable)",
    "NT": "Потенциално застрашен (NT/Near Threatened)",
    "LC": "Незастрашен (LC/Least Concern)",
}
